/*
 * Edits the lastpric.db rows of one customer in a grid. The constructor opens the client and stock
 * tables, declares taLastPrice from its record layout plus a stock-name lookup, and makes it a
 * detail of dsClient on ClientCode, so the grid follows the current customer. Hooks on the table
 * check rights before inserts, edits and deletes, fill defaults on new rows, refuse unknown stock
 * codes before a post and flush after each post. The destructor closes taLastPrice.
 */
#include "masters/TfmStockPrice.h"

#include "platform/sys/Clock.h"
#include "data/RecordLayouts.h"
#include "data/Rights.h"
#include "data/dmMData.h"
#include "platform/db/DatabaseError.h"
#include "platform/lang/Translator.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/DBText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>

TfmStockPrice::TfmStockPrice(TdmMasterData& dm, QWidget* owner)
    : QDialog(owner), wwDBLCDlgClientCode(new ui::DBLookupDialogCombo(this)), DBTextClientName(new ui::DBText(this)),
      wwDBGrid1(new ui::DBGrid(this)), BitBtnExit(new QPushButton(this)), dm_(dm), clientCaption_(new QLabel(this))
{
    setObjectName(QStringLiteral("fmStockPrice"));
    wwDBLCDlgClientCode->setObjectName(QStringLiteral("wwDBLCDlgClientCode"));
    DBTextClientName->setObjectName(QStringLiteral("DBTextClientName"));
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));

    // The client and stock tables are opened first because the master link, the name lookup and
    // the stock check in declareTable all read them.
    opened_.open({&dm_.taClient, &dm_.taStock});
    declareTable();
    taLastPrice.open();

    wwDBLCDlgClientCode->setDialog(QStringLiteral("wwDBLCDlgClientCode"), QString());
    // The combo starts with the code of whichever customer is current.
    wwDBLCDlgClientCode->setText(dm_.taClient.field(u"ClientCode").asString());
    DBTextClientName->bind(&dm_.dsClient, QStringLiteral("EName"));
    wwDBGrid1->setDataSource(&dsLastPrice);
    wwDBGrid1->setEditing(true);
    // Each edit of the InventoryCode column gets a fresh lookup dialog over the stock source,
    // keyed on StockCode.
    wwDBGrid1->setColumnEditor(QStringLiteral("InventoryCode"), [this](QWidget* parent) {
        auto* stock = new ui::DBLookupDialogCombo(parent);
        stock->setObjectName(QStringLiteral("wwDBLCDlgStock"));
        stock->setLookup(&dm_.dsStock, QStringLiteral("StockCode"),
                         ui::parseColumnList(lang::text(LANG_KEY_IN("TfmStockPrice", "wwDBLCDlgStock.Columns"))));
        stock->setDialog(QStringLiteral("wwDBLCDlgStock"), QString());
        stock->setAutoFillBackground(true);
        return stock;
    });

    auto* top = new QHBoxLayout;
    top->addWidget(clientCaption_);
    top->addWidget(wwDBLCDlgClientCode);
    top->addWidget(DBTextClientName, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(wwDBGrid1, 1);
    layout->addLayout(bottom);

    connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::accept);
    retranslate();
}

TfmStockPrice::~TfmStockPrice()
{
    taLastPrice.close();
}

void TfmStockPrice::declareTable()
{
    taLastPrice.setDatabase(&dm_.dsOndrel);
    taLastPrice.setTableName(QStringLiteral("lastpric.db"));
    // The fields come from the shared record layout; currency-kind fields are marked as currency.
    for (const data::FieldLayout& f : data::findRecordLayout(u"lastpric.db")->fields) {
        db::Field& field = taLastPrice.addField(QString::fromLatin1(f.name), f.kind, f.size);
        field.currency = f.kind == db::FieldKind::Currency;
    }
    db::Field& name = taLastPrice.addField(QStringLiteral("StockName"), db::FieldKind::String, 50, db::FieldRole::Lookup);
    // StockName is not stored: it shows the EName of the taStock row whose StockCode equals
    // InventoryCode.
    name.lookup = {&dm_.taStock, QStringLiteral("InventoryCode"), QStringLiteral("StockCode"), QStringLiteral("EName")};
    for (const char* money : {"LargeUnitPrice", "UnitPrice"})
        taLastPrice.field(QString::fromLatin1(money)).displayFormat = QStringLiteral("#,0.00");
    taLastPrice.field(u"DiscountRate").displayFormat = QStringLiteral("#,0.00%");
    taLastPrice.setIndexFields(QStringLiteral("ClientCode"));
    taLastPrice.setMaster(&dm_.dsClient, QStringLiteral("ClientCode"));

    // requireRight throws db::Abort on refusal, which stops the insert, edit or delete before it
    // starts.
    taLastPrice.beforeInsert = [this](db::DataSet&) { requireRight(int(Rights::Kind::New)); };
    taLastPrice.beforeEdit = [this](db::DataSet&) { requireRight(int(Rights::Kind::Edit)); };
    taLastPrice.beforeDelete = [this](db::DataSet&) { requireRight(int(Rights::Kind::Delete)); };
    taLastPrice.onNewRecord = [](db::DataSet& ds) {
        for (const char16_t* f : {u"LargeUnitPrice", u"UnitPrice", u"DiscountAmount", u"DiscountRate"})
            ds.field(f).setFloat(0);
        // Prices and discounts start at zero and the date at today.
        ds.field(u"Date").setDate(sys::today());
    };
    // A price for an item the stock file does not hold would never be offered.
    taLastPrice.beforePost = [this](db::DataSet& ds) {
        const QString code = ds.field(u"InventoryCode").asString();
        // An empty code passes unchecked; any other code posts only if the lookup finds its
        // StockCode in the stock table.
        if (code.isEmpty() || !dm_.taStock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("StockCode")).isNull())
            return;
        ui::messages().warning(LANG_KEY("InvaildStockCode"));
        throw db::Abort();
    };
    // Every posted row is written through to disk at once.
    taLastPrice.afterPost = [](db::DataSet& ds) { ds.flushToDisk(); };
}

void TfmStockPrice::requireRight(int kind)
{
    // The right is checked against dsOndrel for FID 28010; kind arrives as an int and is cast back
    // to Rights::Kind.
    if (Rights(dm_.dsOndrel).allows(Rights::Kind(kind), fid))
        return;
    ui::messages().warning(LANG_KEY("NoRight"));
    throw db::Abort();
}

void TfmStockPrice::chooseClient(const QString& code)
{
    // An unknown code finds no row: the current customer and the combo text stay as they were.
    if (dm_.taClient.locate(QStringLiteral("ClientCode"), {code}))
        wwDBLCDlgClientCode->setText(dm_.taClient.field(u"ClientCode").asString());
}

void TfmStockPrice::changeEvent(QEvent* event)
{
    // Texts are rebuilt before the base handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void TfmStockPrice::retranslate()
{
    setWindowTitle(lang::text(LANG_KEY_IN("TfmStockPrice", "Caption")));
    clientCaption_->setText(lang::text(LANG_KEY_IN("TfmStockPrice", "LabelClient.Caption")));
    BitBtnExit->setText(lang::text(LANG_KEY_IN("TfmStockPrice", "BitBtnExit.Caption")));
    BitBtnExit->setToolTip(lang::text(LANG_KEY_IN("TfmStockPrice", "BitBtnExit.Hint")));
    wwDBGrid1->setColumnList(lang::text(LANG_KEY_IN("TfmStockPrice", "wwDBGrid1.Columns")));
    wwDBLCDlgClientCode->setLookup(&dm_.dsClient, QStringLiteral("ClientCode"),
                                   ui::parseColumnList(lang::text(LANG_KEY_IN("TfmStockPrice", "wwDBLCDlgClientCode.Columns"))));
}
