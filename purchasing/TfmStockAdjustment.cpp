#include "purchasing/TfmStockAdjustment.h"

#include "data/ClosedYear.h"
#include "data/CodeIncrement.h"
#include "data/Rights.h"
#include "data/SystemNumbers.h"
#include "data/dmMData.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/lang/Translator.h"
#include "platform/sys/Clock.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DateText.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBText.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/LanguageHotKeys.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace {

#define WINDOW_KEY(name) LANG_KEY_IN("TfmStockAdjustment", name)

// The language keys of the reasons, in the data module's list order.
constexpr const char* reasonKeys[] = {"ReasonStockAdjustment", "ReasonSales",        "ReasonSalesReturn",
                                      "ReasonPurchase",        "ReasonPurchaseReturn", "ReasonProduction",
                                      "ReasonMaterialLoss",    "ReasonMaterialUsage"};

const QString stockTransferNo = QStringLiteral("StockTransferNo");
const QString firstNumber = QStringLiteral("J0000001");

[[noreturn]] void abortCommand()
{
    throw db::Abort();
}

}  // namespace

TfmStockAdjustment::TfmStockAdjustment(TdmMasterData& dm, QWidget* owner) : ui::RecordWindow(owner), dm_(dm)
{
    setObjectName(QStringLiteral("fmStockAdjustment"));
    new ui::LanguageHotKeys(this);
    opened_.open({&dm_.taStock, &dm_.StockSearch, &dm_.taStockAdjustment, &dm_.taStockJnl, &dm_.taSystemNo,
                  &dm_.taCompany});
    db::DataSource* source = &dm_.dsStockAdjustment;
    QWidget* page = body();

    auto edit = [&](ui::DBEdit*& e, const char* name, const char* field) {
        e = new ui::DBEdit(page);
        e->setObjectName(QLatin1String(name));
        e->bind(source, QLatin1String(field));
    };
    edit(DBEditJournalNo, "DBEditJournalNo", "JnlNo");
    DBEditJournalNo->setAlwaysReadOnly(true);
    DBEditDate = new ui::DBDateEdit(page);
    DBEditDate->setObjectName(QStringLiteral("DBEditDate"));
    DBEditDate->bind(source, QStringLiteral("JnlDate"));
    edit(DBEditRefNo, "DBEditRefNo", "RefNo");
    wwDBLCDlgStock = new ui::DBLookupDialogCombo(page);
    wwDBLCDlgStock->setObjectName(QStringLiteral("wwDBLCDlgStock"));
    wwDBLCDlgStock->bind(source, QStringLiteral("InventoryCode"));
    wwDBLCDlgStock->setDialog(QStringLiteral("wwDBLCDlgStock"), QString());
    addEditOnly(wwDBLCDlgStock);
    DBTextStockName = new ui::DBText(page);
    DBTextStockName->setObjectName(QStringLiteral("DBTextStockName"));
    DBTextStockName->bind(source, QStringLiteral("InventoryName"));
    DBTextStockName->setMinimumWidth(200);
    wwDBCBReason = new ui::DBComboBox(page);
    wwDBCBReason->setObjectName(QStringLiteral("wwDBCBReason"));
    for (const TdmMasterData::AdjustmentReason& reason : TdmMasterData::stockAdjustmentReasons())
        wwDBCBReason->addChoice(QString(), QLatin1String(reason.reason));
    wwDBCBReason->bind(source, QStringLiteral("Reason"));
    edit(DBEditLargeUnitQty, "DBEditLargeUnitQty", "LargeQty");
    edit(DBEditSmallUnitQty, "DBEditSmallUnitQty", "SmallQty");
    DBMemoRemark = new ui::DBMemo(page);
    DBMemoRemark->setObjectName(QStringLiteral("DBMemoRemark"));
    DBMemoRemark->bind(source, QStringLiteral("Memo"));
    DBMemoRemark->setMinimumHeight(80);
    DBNavigator1 = new ui::DBNavigator(page);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(source);
    addBrowseOnly(DBNavigator1);
    sbSearch = new QPushButton(page);
    sbSearch->setObjectName(QStringLiteral("sbSearch"));
    sbSearch->setFocusPolicy(Qt::NoFocus);
    addBrowseOnly(sbSearch);

    auto caption = [&](const char* name, const lang::Key& key) {
        auto* label = new QLabel(page);
        label->setObjectName(QLatin1String(name));
        labels_.append({label, key});
        return label;
    };
    auto* grid = new QGridLayout(page);
    const std::pair<QLabel*, QWidget*> rows[] = {
        {caption("LabelJournalNo", WINDOW_KEY("LabelJournalNo.Caption")), DBEditJournalNo},
        {caption("LabelDate", WINDOW_KEY("LabelDate.Caption")), DBEditDate},
        {caption("LabelRefNo", WINDOW_KEY("LabelRefNo.Caption")), DBEditRefNo},
        {caption("LabelStockCode", WINDOW_KEY("LabelStockCode.Caption")), wwDBLCDlgStock},
        {nullptr, DBTextStockName},
        {caption("LabelReason", WINDOW_KEY("LabelReason.Caption")), wwDBCBReason},
        {caption("LabelLargeUnitQty", WINDOW_KEY("LabelLargeUnitQty.Caption")), DBEditLargeUnitQty},
        {caption("LabelSmallUnitQty", WINDOW_KEY("LabelSmallUnitQty.Caption")), DBEditSmallUnitQty},
        {caption("LabelMemo", WINDOW_KEY("LabelMemo.Caption")), DBMemoRemark},
    };
    // The direction the reason gives stands beside the two quantities, which span one column less.
    LabelDirection = new QLabel(page);
    LabelDirection->setObjectName(QStringLiteral("LabelDirection"));
    int row = 0;
    for (auto [label, control] : rows) {
        if (label)
            grid->addWidget(label, row, 0, Qt::AlignLeft | (control == DBMemoRemark ? Qt::AlignTop : Qt::AlignVCenter));
        const bool quantity = control == DBEditLargeUnitQty || control == DBEditSmallUnitQty;
        grid->addWidget(control, row, 1, 1, quantity ? 1 : 2);
        if (control == DBEditLargeUnitQty)
            grid->addWidget(LabelDirection, row, 2, 2, 1);
        ++row;
    }
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(DBNavigator1);
    navigation->addWidget(sbSearch);
    navigation->addStretch();
    grid->addLayout(navigation, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(8, 1);   // the memo takes the height

    onEvent(DBEditJournalNo, QEvent::MouseButtonDblClick, this, [this] { searchAdjustment(); });
    connect(sbSearch, &QPushButton::clicked, this, [this] { runCommand([this] { searchAdjustment(); }); });
    // The chosen or typed item names the adjustment and decides about the large quantity.
    db::Field& item = dm_.taStockAdjustment.field(u"InventoryCode");
    moduleItemChange_ = std::exchange(item.onChange, [this](db::Field&) { itemChanged(); });
    connect(source, &db::DataSource::dataChanged, this, [this] {
        followItem();
        showDirection();
    });
    connect(source, &db::DataSource::fieldChanged, this, [this](db::Field* field) {
        if (field->name() == u"Reason")
            showDirection();
    });
    connect(wwDBLCDlgStock, &ui::LookupEdit::closeUp, this, [this](bool) { followItem(); });

    setMode(false);
    retranslate();
}

TfmStockAdjustment::~TfmStockAdjustment()
{
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    QObject::disconnect(&dm_.dsStockAdjustment, nullptr, this, nullptr);
    // An adjustment still being written when the window goes without a close is discarded, never saved.
    ui::guarded(this, [this] {
        if (dm_.taStockAdjustment.active() && dm_.taStockAdjustment.isEditing())
            dm_.taStockAdjustment.cancel();
    });
    if (locked_)
        dm_.taStockAdjustment.releaseRecordLock();
    dm_.taStockAdjustment.field(u"InventoryCode").onChange = moduleItemChange_;
    opened_.close();
}

bool TfmStockAdjustment::isEditing() const
{
    return dm_.taStockAdjustment.active() && dm_.taStockAdjustment.isEditing();
}

// --- modes ---

void TfmStockAdjustment::setMode(bool editing)
{
    editing ? showEditState() : showBrowseState();
    if (!editing)
        DBEditJournalNo->setAlwaysReadOnly(true);
    followItem();
}

void TfmStockAdjustment::followItem()
{
    const QVariant perLarge = dm_.taStock.lookup(QStringLiteral("StockCode"),
                                                 {dm_.taStockAdjustment.field(u"InventoryCode").value()},
                                                 QStringLiteral("QtyPerLargeUnit"));
    DBEditLargeUnitQty->setEnabled(perLarge.toDouble() > 0);
}

void TfmStockAdjustment::itemChanged()
{
    db::Table& a = dm_.taStockAdjustment;
    const QVariant code = a.field(u"InventoryCode").value();
    a.field(u"InventoryName").setValue(dm_.taStock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("EName")));
    const QVariant perLarge = dm_.taStock.lookup(QStringLiteral("StockCode"), {code}, QStringLiteral("QtyPerLargeUnit"));
    if (perLarge.toDouble() <= 0 && a.field(u"LargeQty").asFloat() != 0)
        a.field(u"LargeQty").setFloat(0);
    followItem();
}

void TfmStockAdjustment::showDirection()
{
    const QString reason =
        dm_.taStockAdjustment.active() ? dm_.taStockAdjustment.field(u"Reason").asString() : QString();
    const int direction = TdmMasterData::stockAdjustmentDirection(reason);
    LabelDirection->setText(direction == 0 ? QString()
                                           : lang::text(direction > 0 ? WINDOW_KEY("DirectionIn") : WINDOW_KEY("DirectionOut")));
}

// --- rights and refusals ---

void TfmStockAdjustment::checkRight(int kind)
{
    if (Rights(dm_.dsOndrel).allows(static_cast<Rights::Kind>(kind), functionNumber))
        return;
    ui::messages().warning(LANG_KEY("NoRight"));
    abortCommand();
}

void TfmStockAdjustment::refuse(QWidget* focus, const lang::Key& key)
{
    ui::messages().information(key);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    abortCommand();
}

// --- numbers ---

bool TfmStockAdjustment::journalNoUsed(const QString& number)
{
    db::Query& q = dm_.quMaxCode;
    const auto closed = qScopeGuard([&q] { q.close(); });
    q.close();
    q.setDatabase(&dm_.dsOndrel);
    q.setSql(QStringLiteral("SELECT 1 FROM \"StockAdj\" WHERE \"JnlNo\" = :Number LIMIT 1"));
    q.clearParams();
    q.setParam(QStringLiteral("Number"), number);
    q.open();
    return !q.isEmpty();
}

void TfmStockAdjustment::MakeJournalNoUnique(QObject* sender)
{
    db::Field& number = dm_.taStockAdjustment.field(u"JnlNo");
    const QString typed = number.asString();
    if (!journalNoUsed(typed))
        return;
    const QString buffer =
        NextFreeCode(typed, data::documentNumberLength, [this](const QString& n) { return journalNoUsed(n); });
    if (buffer.isEmpty()) {
        // Nothing free follows the number: said, and the adjustment waits for another (a counter
        // standing on it refuses the Add until it is mended).
        ui::messages().warning(LANG_KEY("UsedBy"), typed);
        DBEditJournalNo->setFocus(Qt::OtherFocusReason);
        abortCommand();
    }
    if (sender == BitBtnSave && !ui::messages().ask(ui::MessageKind::Warning, LANG_KEY("UsedBy"), buffer)) {
        DBEditJournalNo->setFocus(Qt::OtherFocusReason);
        abortCommand();
    }
    number.setString(buffer);
}

void TfmStockAdjustment::AdvanceSystemNumbers()
{
    db::Table& numbers = dm_.taSystemNo;
    data::editCounters(numbers);
    numbers.field(stockTransferNo)
        .setString(IncrementCode(dm_.taStockAdjustment.field(u"JnlNo").asString(), data::documentNumberLength));
    numbers.post();
}

// --- commands ---

void TfmStockAdjustment::addRecord()
{
    addFrom(BitBtnAdd);
}

void TfmStockAdjustment::addFrom(QObject* sender)
{
    checkRight(int(Rights::Kind::New));
    db::Table& numbers = dm_.taSystemNo;
    numbers.refresh();
    numbers.first();
    QString number = numbers.field(stockTransferNo).asString();
    if (number.isEmpty())
        number = firstNumber;
    db::Table& a = dm_.taStockAdjustment;
    try {
        a.append();
        a.field(u"JnlNo").setString(number);
        a.field(u"JnlDate").setDate(sys::today());
        MakeJournalNoUnique(sender);
        AdvanceSystemNumbers();
    } catch (...) {
        // Refused whole (No to the number question, the counters locked by another copy): back in browse.
        if (a.isEditing())
            a.cancel();
        setMode(false);
        throw;
    }
    DBEditJournalNo->setAlwaysReadOnly(false);
    setMode(true);
    DBEditJournalNo->setFocus(Qt::OtherFocusReason);
}

void TfmStockAdjustment::editRecord()
{
    checkRight(int(Rights::Kind::Edit));
    db::Table& a = dm_.taStockAdjustment;
    if (a.isEmpty())
        refuse(nullptr, LANG_KEY("NoRecord"));
    if (!ui::messages().confirm(LANG_KEY("EditRecord"), a.field(u"JnlNo").asString()))
        abortCommand();
    // One copy at a time changes a stored adjustment, from what the other saved before.
    a.holdRecordLock();
    locked_ = true;
    try {
        a.edit();
    } catch (...) {
        a.releaseRecordLock();
        locked_ = false;
        throw;
    }
    setMode(true);
    DBEditDate->setFocus(Qt::OtherFocusReason);
}

void TfmStockAdjustment::deleteRecord()
{
    checkRight(int(Rights::Kind::Delete));
    db::Table& a = dm_.taStockAdjustment;
    if (a.isEmpty())
        refuse(nullptr, LANG_KEY("NoRecord"));
    if (!ui::messages().confirm(LANG_KEY("DeleteRecord"), a.field(u"JnlNo").asString()))
        return;
    a.holdRecordLock();
    const auto release = qScopeGuard([&a] { a.releaseRecordLock(); });
    a.remove();
}

void TfmStockAdjustment::cancelRecord()
{
    db::Table& a = dm_.taStockAdjustment;
    if (!ui::messages().confirm(LANG_KEY("AbortRecord"))) {
        DBEditJournalNo->setFocus(Qt::OtherFocusReason);
        abortCommand();
    }
    // Only a new adjustment took a number; a stored one keeps the counter as it is.
    if (a.state() == db::State::Insert)
        data::giveBackCounter(dm_.taSystemNo, stockTransferNo, a.field(u"JnlNo").asString());
    a.cancel();
    if (locked_) {
        a.releaseRecordLock();
        locked_ = false;
    }
    setMode(false);
    DBEditJournalNo->setFocus(Qt::OtherFocusReason);
}

void TfmStockAdjustment::ValidateDocument()
{
    db::Table& a = dm_.taStockAdjustment;
    if (a.field(u"InventoryCode").asString().isEmpty())
        refuse(wwDBLCDlgStock, LANG_KEY("InputCode"));
    if (a.field(u"Reason").asString().isEmpty())
        refuse(wwDBCBReason, LANG_KEY("InputReason"));
    if (a.field(u"LargeQty").asFloat() == 0 && a.field(u"SmallQty").asFloat() == 0)
        refuse(DBEditLargeUnitQty->isEnabled() ? static_cast<QWidget*>(DBEditLargeUnitQty) : DBEditSmallUnitQty,
               LANG_KEY("InputQty"));
    // The reason gives the direction, so a negative quantity would move stock against it. One stored
    // before this check is still saved as it stands (and can be deleted); typed, it is refused.
    const std::pair<const char16_t*, ui::DBEdit*> quantities[] = {{u"LargeQty", DBEditLargeUnitQty},
                                                                  {u"SmallQty", DBEditSmallUnitQty}};
    for (const auto& [name, edit] : quantities) {
        const db::Field& qty = a.field(name);
        const bool stored = a.state() == db::State::Edit && qty.asFloat() == qty.oldValue().toDouble();
        if (qty.asFloat() < 0 && !stored)
            refuse(edit, LANG_KEY("NegativeQty"));
    }
    // A year end closed everything before the company's start date.
    if (const QDate start = data::closedYearStart(dm_.dsOndrel, a.field(u"JnlDate").asDate()); start.isValid()) {
        ui::messages().warning(LANG_KEY("ClosedYear"), ui::formatShortDate(start));
        DBEditDate->setFocus(Qt::OtherFocusReason);
        abortCommand();
    }
}

void TfmStockAdjustment::saveRecord()
{
    db::Table& a = dm_.taStockAdjustment;
    ValidateDocument();
    const bool added = a.state() == db::State::Insert;
    if (added)
        MakeJournalNoUnique(BitBtnSave);
    // The data module moves stock and writes the journal row with the adjustment, all or nothing; a
    // failure leaves the adjustment here as typed.
    a.post();
    dm_.taStock.refresh();
    if (locked_) {
        a.releaseRecordLock();
        locked_ = false;
    }
    setMode(false);
    if (added)
        addFrom(BitBtnSave);   // straight on to the next adjustment
}

// --- search ---

void TfmStockAdjustment::searchAdjustment()
{
    if (isEditing())
        return;
    db::Table& a = dm_.taStockAdjustment;
    // The dialog moves the table itself, which its pending-changes view would not allow.
    a.setCachedUpdates(false);
    const auto restore = qScopeGuard([&a] {
        a.setIndexFields(QStringLiteral("JnlNo"));
        a.setCachedUpdates(true);
    });
    a.setIndexFields(QStringLiteral("JnlNo"));
    ui::LookupDialog dialog(&dm_.dsStockAdjustment,
                            ui::parseColumnList(lang::text(WINDOW_KEY("wwLpDlgStockAdjustment.Columns"))), this);
    dialog.setObjectName(QStringLiteral("wwLpDlgStockAdjustment"));
    dialog.setPointSize(10);
    dialog.execute();
}

// --- texts ---

void TfmStockAdjustment::retranslate()
{
    setWindowTitle(lang::text(WINDOW_KEY("Caption")));
    for (const auto& [label, key] : std::as_const(labels_))
        label->setText(lang::text(key));
    const std::pair<QPushButton*, const char*> buttons[] = {
        {BitBtnAdd, "BitBtnAdd"},       {BitBtnEdit, "BitBtnEdit"}, {BitBtnDel, "BitBtnDel"},
        {BitBtnCancel, "BitBtnCancel"}, {BitBtnSave, "BitBtnSave"}, {BitBtnClose, "BitBtnClose"},
    };
    for (const auto& [button, name] : buttons) {
        const QByteArray caption = QByteArray(name) + ".Caption", hint = QByteArray(name) + ".Hint";
        button->setText(lang::text({lang::Catalog::Main, "TfmStockAdjustment", caption.constData()}));
        button->setToolTip(lang::text({lang::Catalog::Main, "TfmStockAdjustment", hint.constData()}));
    }
    sbSearch->setText(lang::text(WINDOW_KEY("sbSearch.Caption")));
    showDirection();
    for (int i = 0; i < wwDBCBReason->count(); ++i)
        wwDBCBReason->setItemText(i, lang::text({lang::Catalog::Main, "TfmStockAdjustment", reasonKeys[i]}));
    wwDBLCDlgStock->setLookup(&dm_.dsStock, QStringLiteral("StockCode"),
                              ui::parseColumnList(lang::text(WINDOW_KEY("wwDBLCDlgStock.Columns"))));
}
