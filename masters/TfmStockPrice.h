// The customers' last sales prices per stock item (fmStockPrice, "Customer/Stock Last Sales Price",
// FID 28010): choose a customer, then add, change and delete its rows of lastpric.db in a grid. The
// grid's stock codes are chosen through the stock lookup and only codes in the stock file are
// stored. The grid's table checks the New, Edit and Delete rights on the window's FID before each action; a refusal
// shows "NoRight" and leaves the row as it was.
#pragma once

#include "masters/OwnedTables.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"

#include <QDialog>

class QLabel;
class QPushButton;
class TdmMasterData;

namespace ui {
class DBGrid;
class DBLookupDialogCombo;
class DBText;
}

class TfmStockPrice final : public QDialog {
    Q_OBJECT
public:
    static constexpr double fid = 28010;

    explicit TfmStockPrice(TdmMasterData& dm, QWidget* owner = nullptr);
    ~TfmStockPrice() override;

    // Makes the customer the current one: the grid shows its rows, a new row takes its code.
    void chooseClient(const QString& code);

    db::Table taLastPrice{QStringLiteral("taLastPrice")};
    db::DataSource dsLastPrice{&taLastPrice};
    ui::DBLookupDialogCombo* wwDBLCDlgClientCode;   // unbound: choosing makes the customer current
    ui::DBText* DBTextClientName;
    ui::DBGrid* wwDBGrid1;
    QPushButton* BitBtnExit;

protected:
    void changeEvent(QEvent* event) override;

private:
    void declareTable();
    void requireRight(int kind);   // Rights::Kind
    void retranslate();

    TdmMasterData& dm_;
    OwnedTables opened_;   // the module's tables this window opened
    QLabel* clientCaption_;
};
