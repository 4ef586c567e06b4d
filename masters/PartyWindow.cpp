/*
 * Builds the customer or vendor window on MasterWindow: contact, financial and remark pages,
 * lookup combos kept for sizing and retranslation, and an open-items grid fed by quTransaction, a
 * query over the side's open-item file keyed by the party code through the window's source. The
 * read-only opening balance is edited by opening the openings dialog (double-click or Insert) over
 * the openings filtered to the code, and the sum is written back. Pending openings live in the
 * data module: Save commits them with the party row, Cancel discards them, Delete removes them
 * together with the row, and a new party's code change moves them. While it lives, the window is
 * the data module's masterWindow.
 */
#include "masters/PartyWindow.h"

#include "data/dmMData.h"
#include "masters/FocusLeft.h"
#include "masters/TfmClientOpening.h"
#include "masters/TfmVendorOpening.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/ExceptionHandler.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The open items whose foreign balance is not settled to within half a cent, of one party.
QString openItemsSql(const QString& table, const char* partyField)
{
    // Nulls count as zero; a total of 100.00 with 99.996 paid leaves 0.004 and is excluded, while
    // 0.01 left is shown. Negative balances beyond the half cent are shown too.
    const QString balance = QStringLiteral("(COALESCE(\"ForeignItemTotal\", 0) - COALESCE(\"ForPaid\", 0))");
    // The parameter is named like the party field (ClientCode gives :ClientCode), so it is filled
    // from the window's source set at setDataSource below.
    return QStringLiteral("SELECT \"InvoiceNo\", \"InvoiceDate\", \"CurCode\", %1 AS \"Balance\" FROM \"%2\" "
                          "WHERE \"%3\" = :%3 AND (%1 > 0.005 OR %1 < -0.005) ORDER BY \"InvoiceNo\"")
        .arg(balance, table, QLatin1String(partyField));
}

TdmMasterData::Party partyOf(const PartyKind& kind)
{
    // Any kind that is not a customer is treated as a vendor.
    return kind.customer() ? TdmMasterData::Party::Client : TdmMasterData::Party::Vendor;
}

// The Insert key on a control, which it never reaches.
class InsertKey final : public QObject {
public:
    // The filter is a child of the context, so it is deleted with the window.
    InsertKey(QWidget* control, QObject* context, std::function<void()> run)
        : QObject(context), run_(std::move(run))
    {
        control->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Insert is taken; with any modifier held, the key reaches the edit as usual.
        if (key->key() != Qt::Key_Insert || key->modifiers() != Qt::NoModifier)
            return false;
        ui::guarded(parent(), run_);
        // Returning true keeps the key from ever reaching the control.
        return true;
    }

private:
    std::function<void()> run_;
};

}  // namespace

PartyWindow::PartyWindow(TdmMasterData& module, PartyKind kind, QWidget* owner)
    : MasterWindow(module, kind.master, owner), dsTransaction(&quTransaction), dsShipTo(&module.taCShipTo),
      kind_(std::move(kind))
{
    // Both pages are built before addPages, and the contact page places MasterWindow's LabelCode
    // and code row in its grid.
    tsContact = buildContactPage();
    tsFinancial = buildFinancialPage();
    tsRemark = remarkPage("Memo", DBMemoMemo);
    PageControl1 = addPages({tsContact, tsFinancial, tsRemark});

    // Leaving either name edit while adding checks the English name against the filed records.
    questionFiledName(DBEditEName, {DBEditEName, DBEditCName});

    // Entering the opening balance while writing saves it, for the balance to move by what the openings change.
    ui::onEvent(DBEditOpeningBal, QEvent::FocusIn, this, [this] {
        // The baseline is taken only while editing, so merely browsing into the field leaves the
        // data module's saved balance alone.
        if (isEditing())
            savedOpeningBal() = money::Scaled(table().field(u"OpeningBal").asFloat());
    });
    ui::onEvent(DBEditOpeningBal, QEvent::MouseButtonDblClick, this, [this] { editOpenings(); });
    new InsertKey(DBEditOpeningBal, this, [this] { editOpenings(); });
    // This listens for changes to the key field, whether typed or raised to a free code by
    // MasterWindow.
    db::DataSource::Listener code;
    code.fieldChanged = [this](db::Field* field) {
        if (field && field->name().compare(QLatin1String(settings().keyField), Qt::CaseInsensitive) == 0)
            codeChanged();
    };
    codeListener_ = settings().source->addListener(std::move(code));

    quTransaction.setName(QStringLiteral("quTransaction"));
    quTransaction.setDatabase(&dm.dsOndrel);
    // The four declared fields match, by name, the four columns the SELECT returns.
    quTransaction.addField(QStringLiteral("InvoiceNo"), db::FieldKind::String, 20);
    quTransaction.addField(QStringLiteral("InvoiceDate"), db::FieldKind::Date);
    quTransaction.addField(QStringLiteral("CurCode"), db::FieldKind::String, 4);
    quTransaction.addField(QStringLiteral("Balance"), db::FieldKind::Float).displayFormat =
        QStringLiteral("###,###,##0.00");
    // The side's own open-item table, filtered by the window's key field.
    quTransaction.setSql(openItemsSql(data::tableOf(kind_.side->openItemFile), settings().keyField));
    quTransaction.setDataSource(settings().source);

    // Room for a whole code, date and list code, and for the open items beside the financial fields.
    const int character = fontMetrics().averageCharWidth();
    // Widths are in average characters: room for a code, a date and a list code.
    codeEdit->setMinimumWidth(character * 17);
    wwDBDateTimePickerCreateDate->setMinimumWidth(character * 14);
    for (ui::DBLookupCombo* combo : std::as_const(lookups_))
        combo->setMinimumWidth(character * 18);
    wwDBGridInvoice->setMinimumWidth(character * 48);
    resize(sizeHint().expandedTo(QSize(820, 470)));

    // The company row is positioned here because setNewRecordDefaults reads its currency.
    dm.taCompany.first();
    quTransaction.open();
    dm.masterWindow = this;
    // Texts, combo columns and grid columns can only be applied once every control exists.
    retranslate();
    showFirstPage();
}

PartyWindow::~PartyWindow()
{
    // Removed first, so that no key change during teardown reaches codeChanged.
    settings().source->removeListener(codeListener_);
    // The pages' controls go first: they show this window's own query and data sources.
    delete PageControl1;
    // It is cleared only if it still points here, since another window may have registered since.
    if (dm.masterWindow == this)
        dm.masterWindow = nullptr;
}

QString PartyWindow::codeText() const
{
    return codeEdit->text();
}

QWidget* PartyWindow::nameEdit() const
{
    return DBEditEName;
}

// The columns are left empty here; retranslate() fills them, and also the widths set in the
// constructor, from lookups_.
ui::DBLookupCombo* PartyWindow::lookup(QWidget* page, const char* name, const char* field, db::DataSource* list,
                                       const char* listField)
{
    auto* combo = new ui::DBLookupCombo(page);
    combo->setObjectName(QLatin1String(name));
    combo->bind(settings().source, QLatin1String(field));
    combo->setLookup(list, QLatin1String(listField), {});
    combo->setLimitedToList(true);
    lookups_ << combo;
    return combo;
}

QWidget* PartyWindow::buildContactPage()
{
    QWidget* page = newPage("tsContact");
    DBEditEName = boundEdit(page, "EName");
    DBEditCName = boundEdit(page, "CName");
    DBEditEAdd1 = boundEdit(page, "EAdd1");
    DBEditEAdd2 = boundEdit(page, "EAdd2");
    DBEditEAdd3 = boundEdit(page, "EAdd3");
    DBEditContact1 = boundEdit(page, "Contact1");
    DBEditDirectLine = boundEdit(page, "DirectLine");
    DBEditTel1 = boundEdit(page, "Tel1");
    DBEditFax1 = boundEdit(page, "Fax1");
    DBEditEMail = boundEdit(page, "EMail");
    DBEditBankCode = boundEdit(page, "BankCode");
    DBEditURL = boundEdit(page, "URL");
    // No caption of its own: its label is LabelActive, placed beside it in the grid.
    DBCheckBoxActive = new ui::DBCheckBox({}, page);
    DBCheckBoxActive->setObjectName(QStringLiteral("DBCheckBoxActive"));
    DBCheckBoxActive->bind(settings().source, QStringLiteral("Active"));
    wwDBDateTimePickerCreateDate = new ui::DBDateEdit(page);
    wwDBDateTimePickerCreateDate->setObjectName(QStringLiteral("wwDBDateTimePickerCreateDate"));
    wwDBDateTimePickerCreateDate->bind(settings().source, QStringLiteral("CreateDate"));
    wwDBLCCurrency = lookup(page, "wwDBLCCurrency", "CurCode", &dm.dsCurrency, "CurCode");
    wwDBLCClass = lookup(page, "wwDBLCClass", "Class", &dm.dsCClass, "ClassCode");

    auto* grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    int row = 0;
    grid->addWidget(LabelCode, row, 0);
    grid->addWidget(codeRow(), row, 1);
    // The empty left pair keeps columns 0 and 1 for the code row, so Active takes the right half
    // of the same row.
    addPairs(grid, row, {{{}, {"LabelActive", DBCheckBoxActive}}});
    grid->addWidget(label("LabelName", DBEditEName), row, 0);
    // Each name line spans columns 1 to 3; CName goes on the next row, below EName, with no label.
    grid->addWidget(DBEditEName, row++, 1, 1, 3);
    grid->addWidget(DBEditCName, row++, 1, 1, 3);
    grid->addWidget(label("LabelAddress", DBEditEAdd1), row, 0);
    for (ui::DBEdit* line : {DBEditEAdd1, DBEditEAdd2, DBEditEAdd3})
        grid->addWidget(line, row++, 1, 1, 3);
    addPairs(grid, row,
             {{{"LabelContact1", DBEditContact1}, {"LabelDirectLine", DBEditDirectLine}},
              {{"LabelTel1", DBEditTel1}, {"LabelFax1", DBEditFax1}},
              {{"LabelEMail", DBEditEMail}, {"LabelURL", DBEditURL}},
              {{"LabelBankCode", DBEditBankCode}, {"LabelCreateDate", wwDBDateTimePickerCreateDate}},
              {{"LabelCurrency", wwDBLCCurrency}, {"LabelClass", wwDBLCClass}}});
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* PartyWindow::buildFinancialPage()
{
    QWidget* page = newPage("tsFinancial");
    // The stored values 1, 2 and 3 get their texts in retranslate().
    DBComboBoxPayType = choiceCombo(page, "DBComboBoxPayType", "PayType", {"1", "2", "3"});
    wwDBLCTerms = lookup(page, "wwDBLCTerms", "PaymentTerm", &dm.dsTerms, "TermsCode");
    wwDBLCPayment = lookup(page, "wwDBLCPayment", "PaymentMethod", &dm.dsPayment, "PaymentMethodCode");
    // For a vendor these three pointers stay null; the layout loop below skips them, and lookups_
    // never holds them.
    if (kind_.customer()) {
        wwDBLCSalesman = lookup(page, "wwDBLCSalesman", "Salesman", &dm.dsStaff, "StaffCode");
        // The ship-to choices come from taCShipTo through the window's own dsShipTo, listed by
        // ClientCode.
        wwDBLCShipTo = lookup(page, "wwDBLCShipTo", "ShipTo", &dsShipTo, "ClientCode");
        DBEditDiscountRate = boundEdit(page, "DiscountRate");
    }
    DBEditCreditLtd = boundEdit(page, "CreditLtd");
    DBEditOpeningBal = boundEdit(page, "OpeningBal");
    DBEditCurrentBal = boundEdit(page, "CurrentBal");
    // The opening balance comes from the opening items, the current balance from the postings.
    DBEditOpeningBal->setAlwaysReadOnly(true);
    DBEditCurrentBal->setAlwaysReadOnly(true);
    wwDBGridInvoice = new ui::DBGrid(page);
    wwDBGridInvoice->setObjectName(QStringLiteral("wwDBGridInvoice"));
    wwDBGridInvoice->setDataSource(&dsTransaction);

    auto* fields = new QGridLayout;
    int row = 0;
    // One pair a row; the customers' own three stay out of a vendor's page.
    for (Labelled pair : std::initializer_list<Labelled>{
             {"LabelPayType", DBComboBoxPayType}, {"LabelPaymentTerm", wwDBLCTerms},
             {"LabelPaymentMethod", wwDBLCPayment}, {"LabelSalesman", wwDBLCSalesman},
             {"LabelShipTo", wwDBLCShipTo}, {"LabelDiscountRate", DBEditDiscountRate},
             {"LabelCreditLtd", DBEditCreditLtd}, {"LabelOpeningBal", DBEditOpeningBal},
             {"LabelCurrentBal", DBEditCurrentBal}})
        if (pair.control)
            addPairs(fields, row, {{pair, {}}});
    fields->setRowStretch(row, 1);

    auto* items = new QVBoxLayout;
    items->addWidget(label("LabelTransaction", wwDBGridInvoice));
    items->addWidget(wwDBGridInvoice, 1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(fields, 1);
    layout->addLayout(items, 1);
    return page;
}

void PartyWindow::retranslate()
{
    MasterWindow::retranslate();
    // The indices 0 to 2 match the stored values 1 to 3.
    const char* choices[] = {"ChoiceInvoiceDate", "Choice15th", "ChoiceMonthEnd"};
    for (int i = 0; i < 3; ++i)
        DBComboBoxPayType->setItemText(i, windowText(choices[i]));
    // Each combo rereads its columns under its objectName, for example "wwDBLCTerms.Columns".
    for (ui::DBLookupCombo* combo : std::as_const(lookups_))
        combo->setLookup(combo->lookupSource(), combo->lookupField(),
                         ui::parseColumnList(windowText(combo->objectName() + QStringLiteral(".Columns"))));
    wwDBGridInvoice->setColumnList(windowText("wwDBGridInvoice.Columns"));
}

void PartyWindow::showFirstPage()
{
    PageControl1->setCurrentWidget(tsContact);
}

void PartyWindow::setNewRecordDefaults()
{
    db::Table& t = table();
    // Active, pay type 1 and zero balances and credit limit are the new party's starting values.
    t.field(u"Active").setBoolean(true);
    t.field(u"PayType").setString(QStringLiteral("1"));
    for (const char16_t* zero : {u"OpeningBal", u"CurrentBal", u"CreditLtd"})
        t.field(zero).setFloat(0);
    // The company's currency, when the currency file knows it: the list would refuse any other.
    const QString local = dm.taCompany.active() ? dm.taCompany.field(u"CurCode").asString() : QString();
    if (!local.isEmpty() && !dm.taCurrency.lookup(QStringLiteral("CurCode"), {local}, QStringLiteral("CurCode")).isNull())
        t.field(u"CurCode").setString(local);
    // This is the code the pending openings are filed under, which codeChanged needs in order to
    // move them.
    openingsCode_ = code();
}

void PartyWindow::recordCancelled()
{
    dm.DiscardOpeningBalances(partyOf(kind_));
}

// The party row and its openings are written together or not at all.
void PartyWindow::writeRecord()
{
    // The party's post runs inside the data module's commit of the openings.
    dm.CommitOpeningBalances(partyOf(kind_), [this] { table().post(); });
}

// The openings saved are open items now.
void PartyWindow::recordSaved(bool)
{
    // Reopening rereads the open items, now including the saved openings.
    quTransaction.close();
    quTransaction.open();
}

void PartyWindow::removeRecord()
{
    // The key is taken before the row is removed.
    const QString key = code();
    try {
        // The openings' deletions are queued first, then committed with the party's removal.
        dm.deletePartyOpenings(partyOf(kind_), key);
        dm.CommitOpeningBalances(partyOf(kind_), [this] { table().remove(); });
    } catch (...) {
        // Nothing was deleted: the openings' removals are dropped and the party shown again.
        ui::guarded(this, [&] {
            dm.DiscardOpeningBalances(partyOf(kind_));
            table().refresh();
            table().findKey({key});
        });
        // The original failure still reaches the caller after the recovery.
        throw;
    }
}

money::Scaled& PartyWindow::savedOpeningBal() const
{
    // Customers and vendors each keep their own baseline in the data module; the reference lets
    // callers assign it.
    return kind_.customer() ? dm.OldClientOpeningBal : dm.OldVendorOpeningBal;
}

// Typed over or raised because another copy took it: a new party's openings go with its code at once.
void PartyWindow::codeChanged()
{
    // Only a record being inserted has openings filed under a code that may still move.
    if (table().state() != db::State::Insert)
        return;
    const QString now = code();
    // If openingsCode_ is A0005 and the code is raised to A0006, the pending openings move from
    // A0005 to A0006 and A0006 becomes the remembered code; an empty earlier code has nothing to
    // move.
    if (now.isEmpty() || now == openingsCode_)
        return;
    const QString before = std::exchange(openingsCode_, now);
    if (!before.isEmpty())
        dm.movePendingOpenings(partyOf(kind_), before, now);
}

void PartyWindow::editOpenings()
{
    // Every field link must first commit its text into its field; if any refuses, the dialog does
    // not open.
    if (!isEditing() || !ui::FieldLink::commitAll())
        return;
    // The side's member pointer picks the customers' or the vendors' openings table.
    db::Table& openings = dm.*kind_.side->openings;
    const QString key = code();
    // Clearing the filter in a destructor removes it even when the dialog throws; errors from
    // clearing are swallowed there.
    struct Unfiltered {
        db::Table& rows;
        ~Unfiltered()
        {
            try {
                rows.setFiltered(false);
                rows.clearFilter();
            } catch (...) {
            }
        }
    };
    // A closed openings table is opened here but not closed again afterwards.
    if (!openings.active())
        openings.open();
    {
        Unfiltered unfiltered{openings};
        openings.setFilterConditions({{QString::fromLatin1(settings().keyField), db::FieldCompare::Equal, key}});
        openings.setFiltered(true);
        ui::runModalWindow(
            [this]() -> std::unique_ptr<OpeningDialog> {
                if (kind_.customer())
                    return std::make_unique<TfmClientOpening>(dm);
                return std::make_unique<TfmVendorOpening>(dm);
            },
            ui::crHourGlass);
    }
    // The sum is taken after the filter is gone, through the data module, for this party's code.
    ui::CursorScope busy(ui::crHourGlass);
    const money::Scaled sum = dm.openingBalanceOf(partyOf(kind_), key);
    table().field(u"OpeningBal").setFloat(sum.toDouble());
    // The saved balance gets the same sum, so the focus-in baseline agrees with the field.
    savedOpeningBal() = sum;
    quTransaction.close();
    quTransaction.open();
}

void PartyWindow::formClosed()
{
    // The query closes here, before MasterWindow closes the tables it opened.
    quTransaction.close();
}
