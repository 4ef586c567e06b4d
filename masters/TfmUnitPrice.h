// The unit-price question (fmUnitPrice, "Unit Price Information") of the sales price proposal: the
// customer's last price and discount beside the item's standard price; "Apply Last Price" answers Yes,
// "Apply Standard Price" No. It is the data module's unit-price port while the sales windows live.
#pragma once

#include "data/DataModulePorts.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
}

class TfmUnitPrice final : public QDialog, public UnitPricePort {
    Q_OBJECT
public:
    enum Result { Yes = 6, No = 7 };   // the modal results of the two buttons

    // `lastPrices` and `stock` are the data module's dsLastPrice and dsStock.
    TfmUnitPrice(db::DataSource* lastPrices, db::DataSource* stock, QWidget* owner = nullptr);

    // Shows the two prices (the fields the proposal chose: small- or large-unit) and asks modally.
    bool askTakeLastPrice(db::Field& lastPrice, db::Field& listPrice) override;

    ui::DBEdit* DBEditLastPrice;
    ui::DBEdit* DBEditDiscountRate;
    ui::DBEdit* DBEditUnitPrice;
    QPushButton* BitBtnLastPrice;
    QPushButton* BitBtnUnitPrice;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    db::DataSource* lastPrices_;
    db::DataSource* stock_;
    QLabel* lastCaption_;
    QLabel* andLabel_;
    QLabel* standardCaption_;
};
