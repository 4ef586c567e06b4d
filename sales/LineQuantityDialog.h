// The quantity question of an invoice line (objectName DlgShowUnit): a large and a small quantity with
// the item's unit names beside them. A stand-in until the shared quantity dialog of the master files is
// built; it asks exactly what the line needs and nothing more.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {
class CalcEdit;
}

class LineQuantityDialog final : public QDialog {
    Q_OBJECT
public:
    explicit LineQuantityDialog(QWidget* owner = nullptr);

    // Presets the two quantities, the unit labels and whether a large quantity may be entered.
    void prepare(double large, double small, const QString& largeUnit, const QString& smallUnit, bool largeEnabled,
                 bool unitsShown);
    double largeQty() const;
    double smallQty() const;

    ui::CalcEdit* edLargeQty;
    ui::CalcEdit* edSmallQty;
    QLabel* lbLargeUnit;
    QLabel* lbSmallUnit;
    QPushButton* BitBtnOK;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QLabel* m_largeCaption;
    QLabel* m_smallCaption;
};
