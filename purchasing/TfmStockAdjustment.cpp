/*
 * Builds the stock adjustment form on the entry-window frame. The constructor creates data-bound
 * controls on dsStockAdjustment and lays them out in a grid. It hooks the InventoryCode field's
 * onChange and the data source's signals, so the item name, the large-quantity edit and the in/out
 * label follow the row. The frame calls applyMode, setNewDocumentDefaults, ValidateDocument and
 * documentSaved at its mode changes and Save. The destructor drops the signal connections and puts
 * back the field handler the constructor replaced.
 */
#include "purchasing/TfmStockAdjustment.h"

#include "platform/lang/Translator.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

using M = TdmMasterData;

// Keys in this window's section of the language file.
#define WINDOW_KEY(name) LANG_KEY_IN("TfmStockAdjustment", name)

// The language keys of the reasons, in the data module's list order.
constexpr const char* reasonKeys[] = {"ReasonStockAdjustment", "ReasonSales",        "ReasonSalesReturn",
                                      "ReasonPurchase",        "ReasonPurchaseReturn", "ReasonProduction",
                                      "ReasonMaterialLoss",    "ReasonMaterialUsage"};

}  // namespace

// Entry-frame settings for an adjustment: no party, no ledger link and no last prices, since only
// the stock item and its quantities are edited.
documents::EntryWindowSettings TfmStockAdjustment::adjustmentSettings()
{
    documents::EntryWindowSettings s;
    s.fid = functionNumber;
    s.document = M::Document::StockAdjustment;
    // The number is the adjustment's own journal number, tested in its table alone.
    s.numberCounter = QStringLiteral("StockTransferNo");
    s.numberFallback = QStringLiteral("J0000001");
    s.journalTable = QStringLiteral("StockAdj");
    s.dateField = QStringLiteral("JnlDate");
    s.party = nullptr;
    s.writesLastPrices = false;
    s.tables = {&M::taStock, &M::StockSearch, &M::taStockAdjustment, &M::taStockJnl, &M::taSystemNo, &M::taCompany};
    s.searchDialog = QStringLiteral("wwLpDlgStockAdjustment");
    s.searchColumns = WINDOW_KEY("wwLpDlgStockAdjustment.Columns");
    s.caption = WINDOW_KEY("Caption");
    s.section = "TfmStockAdjustment";
    s.buttonHints = true;
    s.ledgerLink = false;
    s.numberQuestion = LANG_KEY("UsedBy");
    s.retryTakenNumber = false;
    s.nextAfterSave = true;
    return s;
}

TfmStockAdjustment::TfmStockAdjustment([[maybe_unused]] TdmMasterData& dataModule, QWidget* owner)
    : EntryWindow(adjustmentSettings(), owner)
{
    // The reference is otherwise unused; every control reaches the module through dm().
    Q_ASSERT(&dataModule == dmMasterData);   // the frame works on the program's data module
    setObjectName(QStringLiteral("fmStockAdjustment"));
    db::DataSource* source = &dm().dsStockAdjustment;
    QWidget* page = body();

    DBEditJournalNo = edit(page, "DBEditJournalNo", "JnlNo", true);
    DBEditDate = dateEdit(page, "DBEditDate", "JnlDate");
    DBEditRefNo = edit(page, "DBEditRefNo", "RefNo");
    wwDBLCDlgStock = dialogCombo(page, "wwDBLCDlgStock", "InventoryCode", &dm().dsStock, "StockCode",
                                 WINDOW_KEY("wwDBLCDlgStock.Columns"));
    addEditOnly(wwDBLCDlgStock);
    DBTextStockName = text(page, "DBTextStockName", "InventoryName");
    DBTextStockName->setMinimumWidth(200);
    wwDBCBReason = new ui::DBComboBox(page);
    wwDBCBReason->setObjectName(QStringLiteral("wwDBCBReason"));
    // Each choice stores a reason code from the data module's list and starts with empty text.
    // retranslate fills the texts by position from reasonKeys, so both lists must keep the same
    // order and length.
    for (const TdmMasterData::AdjustmentReason& reason : TdmMasterData::stockAdjustmentReasons())
        wwDBCBReason->addChoice(QString(), QLatin1String(reason.reason));
    wwDBCBReason->bind(source, QStringLiteral("Reason"));
    DBEditLargeUnitQty = edit(page, "DBEditLargeUnitQty", "LargeQty");
    DBEditSmallUnitQty = edit(page, "DBEditSmallUnitQty", "SmallQty");
    DBMemoRemark = new ui::DBMemo(page);
    DBMemoRemark->setObjectName(QStringLiteral("DBMemoRemark"));
    DBMemoRemark->bind(source, QStringLiteral("Memo"));
    DBMemoRemark->setMinimumHeight(80);
    QHBoxLayout* navigation = makeBrowseControls(page);

    auto* grid = new QGridLayout(page);
    const std::pair<QLabel*, QWidget*> rows[] = {
        {caption("LabelJournalNo", WINDOW_KEY("LabelJournalNo.Caption"), page), DBEditJournalNo},
        {caption("LabelDate", WINDOW_KEY("LabelDate.Caption"), page), DBEditDate},
        {caption("LabelRefNo", WINDOW_KEY("LabelRefNo.Caption"), page), DBEditRefNo},
        {caption("LabelStockCode", WINDOW_KEY("LabelStockCode.Caption"), page), wwDBLCDlgStock},
        {nullptr, DBTextStockName},
        {caption("LabelReason", WINDOW_KEY("LabelReason.Caption"), page), wwDBCBReason},
        {caption("LabelLargeUnitQty", WINDOW_KEY("LabelLargeUnitQty.Caption"), page), DBEditLargeUnitQty},
        {caption("LabelSmallUnitQty", WINDOW_KEY("LabelSmallUnitQty.Caption"), page), DBEditSmallUnitQty},
        {caption("LabelMemo", WINDOW_KEY("LabelMemo.Caption"), page), DBMemoRemark},
    };
    // The direction the reason gives stands beside the two quantities, which span one column less.
    LabelDirection = new QLabel(page);
    LabelDirection->setObjectName(QStringLiteral("LabelDirection"));
    int row = 0;
    // Quantity rows span one column and the rest two. LabelDirection goes at the large quantity's
    // row (6), column 2, spanning two rows, so it stands beside both quantities (rows 6 and 7).
    for (auto [label, control] : rows) {
        if (label)
            grid->addWidget(label, row, 0, Qt::AlignLeft | (control == DBMemoRemark ? Qt::AlignTop : Qt::AlignVCenter));
        const bool quantity = control == DBEditLargeUnitQty || control == DBEditSmallUnitQty;
        grid->addWidget(control, row, 1, 1, quantity ? 1 : 2);
        if (control == DBEditLargeUnitQty)
            grid->addWidget(LabelDirection, row, 2, 2, 1);
        ++row;
    }
    grid->addLayout(navigation, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    // 8 is the memo's index in rows; reordering rows must move this number.
    grid->setRowStretch(8, 1);   // the memo takes the height

    onEvent(DBEditJournalNo, QEvent::MouseButtonDblClick, this, [this] { searchDocument(); });
    // The chosen or typed item names the adjustment and decides about the large quantity.
    db::Field& item = header().field(u"InventoryCode");
    // std::exchange installs itemChanged as the field's handler and keeps the previous one in
    // moduleItemChange_, so the destructor can put it back.
    moduleItemChange_ = std::exchange(item.onChange, [this](db::Field&) { itemChanged(); });
    // A move to another row or a reload re-evaluates both the large-quantity edit and the
    // direction label.
    connect(source, &db::DataSource::dataChanged, this, [this] {
        followItem();
        showDirection();
    });
    connect(source, &db::DataSource::fieldChanged, this, [this](db::Field* field) {
        if (field->name() == u"Reason")
            showDirection();
    });
    // Closing the lookup's list updates the large-quantity edit at once.
    connect(wwDBLCDlgStock, &ui::LookupEdit::closeUp, this, [this](bool) { followItem(); });

    setControls({.number = DBEditJournalNo, .date = DBEditDate, .afterEdit = DBEditDate, .afterCancel = DBEditJournalNo});
    // Starts in browse mode; retranslate then fills captions, reason texts and the direction
    // label.
    SetBrowseMode();
    retranslate();
}

TfmStockAdjustment::~TfmStockAdjustment()
{
    // With the data module already gone, there is no field or data source left to unhook.
    if (!dmMasterData)
        return;
    // The frame discards an adjustment still being written once this part is gone: nothing may call it.
    QObject::disconnect(&dm().dsStockAdjustment, nullptr, this, nullptr);
    header().field(u"InventoryCode").onChange = moduleItemChange_;
}

// --- modes ---

// The number is typed only while an adjustment is added.
void TfmStockAdjustment::applyMode(bool editing)
{
    // Only setNewDocumentDefaults unlocks the number. Editing an existing adjustment therefore
    // keeps the lock set on the way into browse mode.
    if (!editing)
        DBEditJournalNo->setAlwaysReadOnly(true);
    followItem();
}

void TfmStockAdjustment::setNewDocumentDefaults()
{
    header().field(u"JnlDate").setDate(sys::today());
    DBEditJournalNo->setAlwaysReadOnly(false);
}

// The stock window and lists show the quantities the adjustment moved.
void TfmStockAdjustment::documentSaved(bool)
{
    dm().taStock.refresh();
}

void TfmStockAdjustment::followItem()
{
    // An item with 12 per large unit enables the large quantity. A zero, empty or unfound value
    // converts to 0 and disables it.
    const QVariant perLarge = dm().taStock.lookup(QStringLiteral("StockCode"),
                                                 {dm().taStockAdjustment.field(u"InventoryCode").value()},
                                                 QStringLiteral("QtyPerLargeUnit"));
    DBEditLargeUnitQty->setEnabled(perLarge.toDouble() > 0);
}

void TfmStockAdjustment::itemChanged()
{
    db::Table& a = header();
    const QVariant code = a.field(u"InventoryCode").value();
    // Copies the item's stock name into the adjustment, so the name is stored with the row.
    a.field(u"InventoryName").setValue(dm().taStock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("EName")));
    const QVariant perLarge = dm().taStock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("QtyPerLargeUnit"));
    // Zeroes a large quantity typed for an item that has no large unit, so it is not saved behind
    // the disabled edit. For example, LargeQty 3 becomes 0. The test skips the write when the
    // quantity is already 0.
    if (perLarge.toDouble() <= 0 && a.field(u"LargeQty").asFloat() != 0)
        a.field(u"LargeQty").setFloat(0);
    followItem();
}

void TfmStockAdjustment::showDirection()
{
    // With no active row, an empty reason is passed.
    const QString reason =
        header().active() ? header().field(u"Reason").asString() : QString();
    const int direction = TdmMasterData::stockAdjustmentDirection(reason);
    // Direction 0 blanks the label; positive shows DirectionIn and negative DirectionOut.
    LabelDirection->setText(direction == 0 ? QString()
                                           : lang::text(direction > 0 ? WINDOW_KEY("DirectionIn") : WINDOW_KEY("DirectionOut")));
}

// --- checks ---

void TfmStockAdjustment::ValidateDocument()
{
    db::Table& a = header();
    if (a.field(u"InventoryCode").asString().isEmpty())
        refuseAt(wwDBLCDlgStock, LANG_KEY("InputCode"));
    if (a.field(u"Reason").asString().isEmpty())
        refuseAt(wwDBCBReason, LANG_KEY("InputReason"));
    // Both quantities zero is refused. Focus goes to the large quantity if it is enabled,
    // otherwise to the small one.
    if (a.field(u"LargeQty").asFloat() == 0 && a.field(u"SmallQty").asFloat() == 0)
        refuseAt(DBEditLargeUnitQty->isEnabled() ? static_cast<QWidget*>(DBEditLargeUnitQty) : DBEditSmallUnitQty,
                 LANG_KEY("InputQty"));
    // The reason gives the direction, so a negative quantity would move stock against it. One stored
    // before this check is still saved as it stands (and can be deleted); typed, it is refused.
    const std::pair<const char16_t*, ui::DBEdit*> quantities[] = {{u"LargeQty", DBEditLargeUnitQty},
                                                                  {u"SmallQty", DBEditSmallUnitQty}};
    for (const auto& [name, edit] : quantities) {
        const db::Field& qty = a.field(name);
        // A value counts as stored only in Edit state and only while it equals the value loaded. A
        // loaded −2 left as is passes; changed to −3 it is refused; on a new adjustment any
        // negative is refused.
        const bool stored = a.state() == db::State::Edit && qty.asFloat() == qty.oldValue().toDouble();
        if (qty.asFloat() < 0 && !stored)
            refuseAt(edit, LANG_KEY("NegativeQty"));
    }
}

// --- texts ---

void TfmStockAdjustment::retranslate()
{
    // The frame's texts come first, then the direction label and the reason choices.
    EntryWindow::retranslate();
    showDirection();
    for (int i = 0; i < wwDBCBReason->count(); ++i)
        wwDBCBReason->setItemText(i, lang::text({lang::Catalog::Main, "TfmStockAdjustment", reasonKeys[i]}));
}
