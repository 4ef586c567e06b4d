// The quantity dialog (DlgShowUnit, "Please input item quantity"): a line's quantity in large and small
// units through two calculator edits, with the current stock item's unit names beside them. The document
// windows create it once, preset it before each showing and read the two values after it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace db {
class DataSource;
}
namespace ui {
class CalcEdit;
class DBText;
}

class TDlgShowUnit final : public QDialog {
    Q_OBJECT
public:
    // `stock` is the data module's dsStock: the unit labels show its current item's units.
    explicit TDlgShowUnit(db::DataSource* stock, QWidget* owner = nullptr);

    // The two quantities, whether a large quantity may be entered (an item with a positive quantity per
    // large unit) and whether the unit labels show (not for a line without an item).
    void prepare(double large, double small, bool largeEnabled, bool unitsShown);
    double largeQty() const;   // 0 while the large edit is disabled
    double smallQty() const;

    ui::CalcEdit* acEditLargeUnit;
    ui::CalcEdit* acEditSmallUnit;
    ui::DBText* DBTextLargeUnit;
    ui::DBText* DBTextSmallUnit;
    QPushButton* BitBtnOK;

    // OK closes only on numbers: a refused edit keeps the focus and the dialog stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QLabel* largeCaption_;
    QLabel* smallCaption_;
};
