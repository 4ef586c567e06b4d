/*
 * Builds the invoice detail list and binds it to its data. The default constructor fills an
 * InvoiceJnlSetup for sales documents from the data module and hands it to the constructor that
 * takes a setup. That constructor ties four lookup tables to the header source, registers the
 * pipelines and builds the layout once. The layout groups the line pipeline by InvoiceNo of the
 * header pipeline: a party and invoice header, one row per line, a footer of header figures and
 * lookups, and a summary of the setup's sums. openData opens tables and sets the range; closeData
 * undoes only what a run opened.
 */
#include "reports/TDlgInvoiceJnl.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"


using namespace report;
using namespace reports;

namespace {

// The range combos pick invoice numbers from the data module's invoice source; the remaining flags
// are passed to ReportDialog as they stand.
ReportDialogSetup journalSetup(const ReportContext &context)
{
    ReportDialogSetup setup{QStringLiteral("DlgInvoiceJnl"), QStringLiteral("TDlgInvoiceJnl"),
                            LANG_KEY_IN("TDlgInvoiceJnl", "Caption")};
    setup.lookupSource = &context.dataModule->dsInvoice;
    setup.lookupField = QStringLiteral("InvoiceNo");
    setup.lookupColumns = LANG_KEY_IN("TDlgInvoiceJnl", "InvoiceLookup.Columns");
    setup.opening = LookupOpening::WhenClosed;
    setup.emptyToLength = maxCodeLength;
    setup.fromCloseUp = false;
    setup.fromCaption = LANG_KEY_IN("TDlgInvoiceJnl", "LabelFrom.Caption");
    setup.toCaption = LANG_KEY_IN("TDlgInvoiceJnl", "LabelTo.Caption");
    return setup;
}

// Two sections split by the semicolon: positives with a dollar sign, thousands separators and two
// decimals, negatives in parentheses, so -1234.5 prints as ($1,234.50).
const QString totalFormat = QStringLiteral("$#,0.00;($#,0.00)");

// The lines table also appears among the run tables, so a run opens it when it is closed. The
// header is opened separately in openData. The sums print top to bottom in the order listed.
InvoiceJnlSetup salesJournal(const ReportContext &context)
{
    TdmMasterData &m = *context.dataModule;
    // The invoice's calculated tax reads the tax table, a line's amount its item's units per large unit.
    return {journalSetup(context),
            &m.taInvoice,
            &m.taInvItem,
            {&m.taTax, &m.taInvItem, &m.taStock, &m.taCompany},
            LANG_KEY_IN("ReportCaptions", "Sales Invoice Detail List"),
            "ClientCode",
            "ClientEName",
            true,
            LANG_KEY_IN("ReportCaptions", "Salesman:"),
            {{LANG_KEY_IN("ReportCaptions", "Total Sales:"), "ItemTotal"},
             {LANG_KEY_IN("ReportCaptions", "Total Discount 1:"), "LocalDiscountAmount"},
             {LANG_KEY_IN("ReportCaptions", "Total Discount 2:"), "LocalDiscountAmount2"},
             {LANG_KEY_IN("ReportCaptions", "Net Amount:"), "LocalAmountAfterDiscount"},
             {LANG_KEY_IN("ReportCaptions", "Total Payment:"), "LocalDeposit"},
             {LANG_KEY_IN("ReportCaptions", "Total Account Receivable:"), "LocalBalance"},
             {LANG_KEY_IN("ReportCaptions", "Total Gross Profit:"), "NetProfit"}}};
}

} // namespace

// Delegates with the sales setup, so the sales and vendor lists share one construction path.
TDlgInvoiceJnl::TDlgInvoiceJnl(const ReportContext &context, QWidget *parent)
    : TDlgInvoiceJnl(context, salesJournal(context), parent)
{
}

// The two pipelines read setup.header and setup.lines before m_jnl takes the setup by move. This
// works because m_jnl is declared after every pipeline and so is initialized last.
TDlgInvoiceJnl::TDlgInvoiceJnl(const ReportContext &context, InvoiceJnlSetup setup, QWidget *parent)
    : ReportDialog(context, setup.dialog, parent),
      ppBDEPipelineInvoice(QStringLiteral("ppBDEPipelineInvoice"), *setup.header),
      ppBDEPipelineInvItem(QStringLiteral("ppBDEPipelineInvItem"), *setup.lines),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany),
      m_jnl(std::move(setup))
{
    // The four own tables are opened on the data module's dsOndrel database.
    db::Database *database = &context.dataModule->dsOndrel;
    // Read from m_jnl after the move; for the sales list this is dsInvoice, so each lookup follows
    // the current invoice record.
    db::DataSource *invoice = m_jnl.dialog.lookupSource;
    // Each entry gives a table, its file, its index field and the header field it follows; for
    // example, taTerms is indexed on TermsCode and matched to the invoice's PaymentTerm.
    const std::tuple<db::Table *, const char *, const char *, const char *> own[] = {
        {&taCurrency, "CURRENCY.DB", "CurCode", "CurCode"},
        {&taTerms, "TERMS.DB", "TermsCode", "PaymentTerm"},
        {&taMethods, "PMETHODS.DB", "PaymentMethodCode", "PaymentMethod"},
        {&taStaff, "STAFF.DB", "StaffCode", "Saleman"}};
    for (const auto &[table, file, index, headerField] : own) {
        table->setDatabase(database);
        table->setTableName(QString::fromLatin1(file));
        table->setIndexFields(QString::fromLatin1(index));
        table->setMaster(invoice, QString::fromLatin1(headerField));
    }
    // An invoice without lines still prints its header and footer.
    ppBDEPipelineInvItem.master = &ppBDEPipelineInvoice;
    ppBDEPipelineInvItem.skipWhenNoRecords = false;
    // All seven pipelines must be registered with the report, because the footer reads the lookups
    // and the company pipeline by name.
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineInvoice, &ppBDEPipelineInvItem,
                                                         &ppBDEPipelineCurrency, &ppBDEPipelineTerms,
                                                         &ppBDEPipelineMethods, &ppBDEPipelineStaff,
                                                         &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    // The pipelines leave the data module's tables as they are; the dialog opens and closes them.
    ppBDEPipelineInvoice.openDataSource = false;
    ppBDEPipelineInvItem.openDataSource = false;
    buildReport();
    retranslate();
}

// Closes the lookups and the run tables this dialog opened. A header that a run opened is not
// among them and stays open.
TDlgInvoiceJnl::~TDlgInvoiceJnl()
{
    closeData();
}

void TDlgInvoiceJnl::buildReport()
{
    // Each rectangle serves both as a column heading and as the matching detail cell, so a heading
    // always sits over its values: code 0–30, name 32–94, qty 96–120, price 122–146, discount
    // 148–166, amount 168–203.
    const QRectF code{0, 0, 30, 5}, name{32, 0, 62, 5}, qty{96, 0, 24, 5}, price{122, 0, 24, 5},
        discount{148, 0, 18, 5}, amount{168, 0, 35, 5};
    buildCommonLayout(ppReport1,
                      {ppBDEPipelineCompany.name(),
                       m_jnl.title,
                       true,
                       {{LANG_KEY_IN("ReportCaptions", "Stock Code"), code},
                        {LANG_KEY_IN("ReportCaptions", "Stock Name/Description"), name},
                        {LANG_KEY_IN("ReportCaptions", "Quantity"), qty, Qt::AlignRight},
                        {LANG_KEY_IN("ReportCaptions", "Unit Price"), price, Qt::AlignRight},
                        {LANG_KEY_IN("ReportCaptions", "Discount"), discount, Qt::AlignRight},
                        {LANG_KEY_IN("ReportCaptions", "Amount"), amount, Qt::AlignRight}}});
    const QString invoice = ppBDEPipelineInvoice.name(), lines = ppBDEPipelineInvItem.name();

    Section &main = ppReport1.main;
    // The main section is rebuilt from an empty Section, and only what follows ends up in it.
    main = Section();
    main.pipeline = lines;
    // A new group starts whenever the header pipeline's InvoiceNo changes, so the lines of each
    // invoice print under that invoice's header band.
    Group group(QStringLiteral("ppGroup1"), invoice, QStringLiteral("InvoiceNo"));
    group.keepTogether = true;
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 7);
    // The party fields come from the setup; for sales they are ClientCode and ClientEName, which
    // gives component names such as ppDBTextClientCode.
    const QString partyCode = QString::fromLatin1(m_jnl.partyCode), partyName = QString::fromLatin1(m_jnl.partyName);
    group.header.addDBText(QStringLiteral("ppDBText") + partyCode, {0, 1, 30, 5}, invoice, partyCode).font.bold = true;
    group.header.addDBText(QStringLiteral("ppDBText") + partyName, {32, 1, 90, 5}, invoice, partyName);
    group.header.addDBText(QStringLiteral("ppDBTextInvoiceNo"), {124, 1, 40, 5}, invoice, QStringLiteral("InvoiceNo"))
        .font.bold = true;
    group.header.addDBText(QStringLiteral("ppDBTextInvoiceDate"), {166, 1, 37, 5}, invoice,
                           QStringLiteral("InvoiceDate"));

    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    Band &detail = main.detail;
    // Each row gives the line field, its cell and its format; an empty format prints the value as
    // it is, and the item discount prints as a percentage.
    const std::tuple<const char *, QRectF, QString> rows[] = {
        {"InventoryCode", code, QString()},         {"InventoryName", name, QString()},
        {"AutoUnitQty", qty, QString()},            {"ForUnitPrice", price, amountFormat},
        {"ItemDiscount", discount, QStringLiteral("0.00 %")}, {"Amount", amount, amountFormat}};
    for (const auto &[field, rect, format] : rows) {
        auto &text = detail.addDBText(QStringLiteral("ppDBText") + QLatin1String(field), rect, lines,
                                      QString::fromLatin1(field), format);
        // Every column from qty.left() (96) onward is right-aligned, that is Quantity, Unit Price,
        // Discount and Amount; code and name stay left.
        if (rect.left() >= qty.left())
            text.alignment = Qt::AlignRight;
    }

    // The footer: the invoice's figures in its own currency on the left, its terms on the right.
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 40);
    Band &footer = group.footer;
    footer.add<Shape>(QStringLiteral("ppLineGroup"), {0, 0.5, printableWidth(ppReport1), 0}).form =
        Shape::Form::HorizontalLine;
    struct FooterField
    {
        const char *caption;
        lang::Key key;
        QString pipeline;
        const char *field;
        QString format;
    };
    // These are the invoice's own-currency header fields, printed one per row in this order.
    std::vector<FooterField> left = {
        {"TotalAmount", LANG_KEY_IN("ReportCaptions", "Total Amount:"), invoice, "ForeignItemTotal", amountFormat},
        {"Discount1", LANG_KEY_IN("ReportCaptions", "Total Discount Amount 1:"), invoice, "DiscountAmount", amountFormat},
        {"Discount2", LANG_KEY_IN("ReportCaptions", "Total Discount Amount 2:"), invoice, "DiscountAmount2", amountFormat},
        {"Deposit", LANG_KEY_IN("ReportCaptions", "Deposit:"), invoice, "Deposit", amountFormat},
        {"Balance", LANG_KEY_IN("ReportCaptions", "Balance:"), invoice, "Balance", amountFormat}};
    // With gross profit the left column has six rows, the last at 1.5 + 5 × 5.5 = 29, which still
    // fits the 40-high footer.
    if (m_jnl.grossProfit)
        left.push_back({"GrossProfit", LANG_KEY_IN("ReportCaptions", "Gross Profit:"), invoice, "NetProfit", amountFormat});
    // The right column mixes lookup pipelines and header fields; Currency shows the currency
    // table's EName, and Rate prints with four decimals.
    const FooterField right[] = {
        {"Currency", LANG_KEY_IN("ReportCaptions", "Currency:"), ppBDEPipelineCurrency.name(), "EName", {}},
        {"Rate", LANG_KEY_IN("ReportCaptions", "Rate:"), invoice, "CurRate", QStringLiteral("#,0.0000")},
        {"PaymentTerms", LANG_KEY_IN("ReportCaptions", "Payment Terms:"), ppBDEPipelineTerms.name(), "PaymentTerms", {}},
        {"PaymentMethods", LANG_KEY_IN("ReportCaptions", "Payment Methods:"), ppBDEPipelineMethods.name(),
         "PaymentMethod", {}},
        {"Salesman", m_jnl.staffCaption, ppBDEPipelineStaff.name(), "StaffCode", {}},
        {"ShipVia", LANG_KEY_IN("ReportCaptions", "Ship Via:"), invoice, "ShipVia", {}}};
    double top = 1.5;
    for (const FooterField &f : left) {
        addCaption(footer, QStringLiteral("ppLabel") + QLatin1String(f.caption), {0, top, 48, 5}, f.key);
        auto &text = footer.addDBText(QStringLiteral("ppDBText") + QLatin1String(f.field), {50, top, 36, 5}, f.pipeline,
                                      QString::fromLatin1(f.field), f.format);
        text.alignment = Qt::AlignRight;
        top += 5.5;
    }
    // The right column starts again at 1.5, so its rows line up with the left column's.
    top = 1.5;
    for (const FooterField &f : right) {
        addCaption(footer, QStringLiteral("ppLabel") + QLatin1String(f.caption), {100, top, 36, 5}, f.key);
        footer.addDBText(QStringLiteral("ppDBTextFooter") + QLatin1String(f.caption), {138, top, 30, 5}, f.pipeline,
                         QString::fromLatin1(f.field), f.format);
        top += 5.5;
    }
    // Placed at 1.5 + 4 × 5.5 = 23.5, the fifth right-hand row, which is the Salesman row. It sits
    // just right of the StaffCode cell, which spans 138–168.
    footer.addDBText(QStringLiteral("ppDBTextStaffName"), {169, 1.5 + 4 * 5.5, 34, 5}, ppBDEPipelineStaff.name(),
                     QStringLiteral("Name"));
    // The group is moved into the section only after its header, detail and footer bands are
    // complete.
    main.groups.push_back(std::move(group));

    // Local-currency sums over every invoice of the range.
    main.summary = Band(QStringLiteral("ppSummaryBand1"), 44);
    main.summary.add<Shape>(QStringLiteral("ppLineSummary"), {0, 0.5, printableWidth(ppReport1), 0}).form =
        Shape::Form::HorizontalLine;
    top = 1.5;
    // Each sum entry adds one bold caption and one total of that header field over the invoice
    // pipeline. The seven sales sums end at 1.5 + 6 × 5.5 = 34.5, inside the 44-high band.
    for (const auto &[key, field] : m_jnl.sums) {
        addCaption(main.summary, QStringLiteral("ppLabelSum") + QLatin1String(field), {0, top, 48, 5}, key).font.bold =
            true;
        addSum(main.summary, QStringLiteral("ppDBCalc") + QLatin1String(field), {50, top, 40, 5}, invoice,
               QString::fromLatin1(field), totalFormat);
        top += 5.5;
    }
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

// A header table that was closed is opened but not recorded. A run table that was closed is opened
// and recorded in m_openedHere, so closeData closes it again, while one already open elsewhere
// stays open.
void TDlgInvoiceJnl::openData()
{
    db::Table &header = *m_jnl.header;
    if (!header.active())
        header.open();
    for (db::DataSet *table : m_jnl.runTables)
        if (!table->active()) {
            table->open();
            m_openedHere.push_back(table);
        }
    // Only for this run: the combos and an open invoice window read the same table.
    setRunRange(header, {FPrintFrom}, {FPrintTo});
    // Moves to the first invoice of the range so the lookups, which follow the header's current
    // record, start on it.
    header.first();
    for (db::Table *table : {&taCurrency, &taTerms, &taMethods, &taStaff})
        if (!table->active())
            table->open();
}

// The lookups close in the reverse of their opening order. Clearing m_openedHere lets the
// destructor call this again after a run without closing anything twice.
void TDlgInvoiceJnl::closeData()
{
    for (db::Table *table : {&taStaff, &taMethods, &taTerms, &taCurrency})
        table->close();
    for (db::DataSet *table : m_openedHere)
        table->close();
    m_openedHere.clear();
}
