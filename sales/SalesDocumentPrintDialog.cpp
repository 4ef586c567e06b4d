#include "sales/SalesDocumentPrintDialog.h"

#include "data/AmountInWords.h"
#include "data/InvoiceCalc.h"
#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "platform/report/TemplateLocator.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"
#include "sales/DocumentPrintData.h"
#include "sales/DocumentPrintLayout.h"

namespace sales {

using namespace report;

namespace {

double num(const db::DataSet &dataSet, const char *field)
{
    return dataSet.field(QString::fromLatin1(field)).asFloat();
}

QString tableOf(const char *fileName)
{
    return QString::fromLatin1(fileName).section(QLatin1Char('.'), 0, 0);
}

// A negative balance has no words: the line stays blank rather than printing nonsense.
QString balanceWords(double balance, QString (*words)(double))
{
    return balance < 0 ? QString() : words(balance);
}

const QString amountFormat = reports::amountFormat;
const QString rateFormat = QStringLiteral("0.00 %");

} // namespace

SalesDocumentPrintDialog::SalesDocumentPrintDialog(const reports::ReportContext &context, SalesDocumentKind kind,
                                                   QWidget *parent)
    : DocumentPrintDialog(context, kind.setup, parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany),
      m_kind(std::move(kind))
{
    db::Database *database = &context.dataModule->dsOndrel;

    quInvoice.setDatabase(database);
    reports::declareTableFields(quInvoice, m_kind.headerFile);
    for (const char *name : {"Balance", "LocalBalance", "LocalDeposit", "LocalDiscountAmount", "LocalDiscountAmount2",
                             "AmountAfterDiscount", "LocalAmountAfterDiscount", "NetProfit"})
        quInvoice.addField(QLatin1String(name), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency = true;
    quInvoice.addField(QStringLiteral("InvoiceBalanceWord"), db::FieldKind::String, 255, db::FieldRole::Calculated);
    quInvoice.addField(QStringLiteral("CInvoiceBalanceWord"), db::FieldKind::String, 255, db::FieldRole::Calculated);
    quInvoice.setSql(QStringLiteral("select * from \"%1\" where \"InvoiceNo\" between :PrintFrom and :PrintTo"
                                    " order by \"InvoiceNo\"")
                         .arg(tableOf(m_kind.headerFile)));
    quInvoice.onCalcFields = [this](db::DataSet &ds) { quInvoiceCalcFields(ds); };

    taStockMaster.setDatabase(database);
    taStockMaster.setTableName(QStringLiteral("Stock.DB"));
    taStockMaster.setIndexFields(QStringLiteral("StockCode"));

    taInvItem.setDatabase(database);
    taInvItem.setTableName(QString::fromLatin1(m_kind.lineFile));
    reports::declareTableFields(taInvItem, m_kind.lineFile);
    taInvItem.addField(QStringLiteral("StrQty"), db::FieldKind::String, 50, db::FieldRole::Calculated);
    taInvItem.addField(QStringLiteral("Amount"), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency = true;
    taInvItem.addField(QStringLiteral("AutoUnitQty"), db::FieldKind::String, 50, db::FieldRole::Calculated);
    taInvItem.addField(QStringLiteral("QtyPerLargeUnit"), db::FieldKind::Float, 0, db::FieldRole::Lookup).lookup = {
        &taStockMaster, QStringLiteral("InventoryCode"), QStringLiteral("StockCode"), QStringLiteral("QtyPerLargeUnit")};
    taInvItem.setIndexFields(QStringLiteral("InvoiceNo;ItemNo"));
    taInvItem.setMaster(&dsInvoice, QStringLiteral("InvoiceNo"));
    taInvItem.onCalcFields = [this](db::DataSet &ds) { taInvItemCalcFields(ds); };

    // Tables the header's codes and the line's stock code look up.
    linkTables(database, {{&taClient, "CLIENT.DB", "ClientCode", &dsInvoice, "ClientCode"},
                          {&taShipTo, "CLIENT.DB", "ClientCode", &dsInvoice, "ShipTo"},
                          {&taStaff, "STAFF.DB", "StaffCode", &dsInvoice, "Saleman"},
                          {&taMethods, "PMETHODS.DB", "PaymentMethodCode", &dsInvoice, "PaymentMethod"},
                          {&taTerms, "TERMS.DB", "TermsCode", &dsInvoice, "PaymentTerm"},
                          {&taCurrency, "CURRENCY.DB", "CurCode", &dsInvoice, "CurCode"},
                          {&taStock, "STOCK.DB", "StockCode", &dsInvItem, "InventoryCode"}});

    ppBDEPipelineInvItem.master = &ppBDEPipelineInvoice;
    ppBDEPipelineInvItem.skipWhenNoRecords = false; // a document without lines still prints
    for (Pipeline *p : std::initializer_list<Pipeline *>{
             &ppBDEPipelineInvoice, &ppBDEPipelineInvItem, &ppBDEPipelineClient, &ppBDEPipelineShipTo,
             &ppBDEPipelineStaff, &ppBDEPipelineMethods, &ppBDEPipelineTerms, &ppBDEPipelineCurrency,
             &ppBDEPipelineStock, &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    buildReport();
}

SalesDocumentPrintDialog::~SalesDocumentPrintDialog()
{
    closeData();
}

QString SalesDocumentPrintDialog::templateName(const QString &languageText) const
{
    return report::templateFileName(languageText, QLatin1String(m_kind.bases[int(format())]));
}

void SalesDocumentPrintDialog::openData()
{
    // Details first: closing the master would re-read them without their document.
    closeData();
    taStockMaster.open();
    quInvoice.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quInvoice.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quInvoice.open();
    for (db::Table *table : {&taInvItem, &taClient, &taShipTo, &taStaff, &taMethods, &taTerms, &taCurrency, &taStock})
        table->open();
}

void SalesDocumentPrintDialog::closeData()
{
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&taStock, &taCurrency, &taTerms, &taMethods, &taStaff,
                                                                &taShipTo, &taClient, &taInvItem, &quInvoice,
                                                                &taStockMaster})
        ds->close();
}

void SalesDocumentPrintDialog::quInvoiceCalcFields(db::DataSet &ds)
{
    const data::SalesHeaderFigures f = data::salesHeaderFigures(
        {num(ds, "ForeignItemTotal"), num(ds, "DiscountAmount"), num(ds, "DiscountAmount2"), num(ds, "Deposit"),
         num(ds, "CurRate"), num(ds, "ItemTotal"), num(ds, "TotalCost")});
    ds.field(u"Balance").setFloat(f.balance);
    // What the posting moved the customer's balance by, so a printed local balance matches the ledger.
    ds.field(u"LocalBalance").setFloat(data::localBalanceMove(f.balance, num(ds, "CurRate")));
    ds.field(u"LocalDeposit").setFloat(f.localDeposit);
    ds.field(u"LocalDiscountAmount").setFloat(f.localDiscountAmount);
    ds.field(u"LocalDiscountAmount2").setFloat(f.localDiscountAmount2);
    ds.field(u"AmountAfterDiscount").setFloat(f.amountAfterDiscount);
    ds.field(u"LocalAmountAfterDiscount").setFloat(f.localAmountAfterDiscount);
    ds.field(u"NetProfit").setFloat(f.netProfit);
    ds.field(u"InvoiceBalanceWord").setString(balanceWords(f.balance, AmountInEnglishWords));
    ds.field(u"CInvoiceBalanceWord").setString(balanceWords(f.balance, AmountInChineseWords));
}

void SalesDocumentPrintDialog::taInvItemCalcFields(db::DataSet &ds)
{
    data::SalesLine line;
    line.forUnitPrice = num(ds, "ForUnitPrice");
    line.itemDiscount = num(ds, "ItemDiscount");
    line.qtyPerLargeUnit = num(ds, "QtyPerLargeUnit");
    line.largeQty = num(ds, "LargeQty");
    line.smallQty = num(ds, "SmallQty");
    line.qty = num(ds, "Qty");
    line.unitQty = num(ds, "UnitQty");
    line.hasStockCode = !ds.field(u"InventoryCode").asString().isEmpty();
    ds.field(u"Amount").setFloat(data::salesLineAmount(line));
    ds.field(u"StrQty").setString(data::salesLineStrQty(line));
    ds.field(u"AutoUnitQty").setString(
        data::salesLineAutoUnitQty(line, ds.field(u"LargeUnit").asString(), ds.field(u"SmallUnit").asString()));
}

void SalesDocumentPrintDialog::buildReport()
{
    setDocumentPage(ppReport1, PageSetup::custom(210, 178), m_kind.documentName);
    ppReport1.page.marginsMm = QMarginsF(1, 5, 1, 0);
    const double width = ppReport1.page.printableSizeMm().width();
    const QString header = ppBDEPipelineInvoice.name();
    const QString lines = ppBDEPipelineInvItem.name();
    const QString client = ppBDEPipelineClient.name();

    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = lines;
    // Each document on a new page with its own page numbers.
    Group document(QStringLiteral("ppGroup1"), header, QStringLiteral("InvoiceNo"));
    document.newPage = true;
    document.resetPageNumber = true;

    Band &head = document.header = Band(QStringLiteral("ppGroupHeaderBand1"), 0);
    double y = addLetterhead(head, ppBDEPipelineCompany.name(), width);
    y = addTitle(head, y, width, m_kind.title);
    const double top = y;
    head.addDBText(QStringLiteral("ppDBTextClientCode"), {0, y, 30, 4.5}, header, QStringLiteral("ClientCode"));
    head.addDBText(QStringLiteral("ppDBTextClientName"), {0, y += 4.5, 110, 4.5}, client, QStringLiteral("EName"));
    for (const char *field : {"EAdd1", "EAdd2", "EAdd3"})
        head.addDBText(QStringLiteral("ppDBTextClient") + QLatin1String(field), {0, y += 4.5, 110, 4.5}, client,
                       QLatin1String(field));
    y += 4.5;
    addCaptionedField(head, QStringLiteral("TelNo"), 0, y, 20, 35, LANG_KEY_IN("DocumentPrint", "Tel. No.:"), client,
                      QStringLiteral("Tel1"));
    addCaptionedField(head, QStringLiteral("FaxNo"), 56, y, 20, 35, LANG_KEY_IN("DocumentPrint", "Fax No.:"), client,
                      QStringLiteral("Fax1"));
    addCaptionedField(head, QStringLiteral("Attn"), 0, y += 4.5, 20, 90, LANG_KEY_IN("DocumentPrint", "Attn.:"),
                      header, QStringLiteral("Contact"));

    const double right = addCaptionedColumn(
        head, 118, top, 34, width - 152, header,
        {{"InvoiceNo", LANG_KEY_IN("DocumentPrint", "Invoice No.:"), "InvoiceNo"},
         {"InvoiceDate", LANG_KEY_IN("DocumentPrint", "Date:"), "InvoiceDate"},
         {"PONo", LANG_KEY_IN("DocumentPrint", "P.O. No.:"), "PONo"},
         {"ShipVia", LANG_KEY_IN("DocumentPrint", "Ship Via:"), "ShipVia"},
         {"Saleman", LANG_KEY_IN("DocumentPrint", "Salesman:"), "Saleman"},
         {"PaymentMethod", LANG_KEY_IN("DocumentPrint", "Payment Method:"), "PaymentMethod"},
         {"PaymentTerm", LANG_KEY_IN("DocumentPrint", "Payment Terms:"), "PaymentTerm"}});
    y = std::max(y, right) + 6;

    const struct
    {
        lang::Key caption;
        double x, w;
        const char *field;
        const QString *format;
    } columns[] = {{LANG_KEY_IN("DocumentPrint", "Marks"), 0, 28, "Marks", nullptr},
                   {LANG_KEY_IN("DocumentPrint", "Description"), 29, 70, "InventoryName", nullptr},
                   {LANG_KEY_IN("DocumentPrint", "Quantity"), 100, 26, "AutoUnitQty", nullptr},
                   {LANG_KEY_IN("DocumentPrint", "Unit Price"), 127, 26, "ForUnitPrice", &amountFormat},
                   {LANG_KEY_IN("DocumentPrint", "Discount"), 154, 22, "ItemDiscountAmount", &amountFormat},
                   {LANG_KEY_IN("DocumentPrint", "Amount"), 177, width - 177, "Amount", &amountFormat}};
    main.detail = Band(QStringLiteral("ppDetailBand1"), 4.5);
    int n = 0;
    for (const auto &c : columns) {
        const Qt::Alignment align = c.x >= 100 ? Qt::AlignRight : Qt::AlignLeft;
        reports::addCaption(head, QStringLiteral("ppLabelColumn%1").arg(++n), {c.x, y, c.w, 4.5}, c.caption, align)
            .font.bold = true;
        main.detail
            .addDBText(QStringLiteral("ppDBText") + QLatin1String(c.field), {c.x, 0, c.w, 4.5}, lines,
                       QLatin1String(c.field), c.format ? *c.format : QString())
            .alignment = align;
    }
    head.add<Shape>(QStringLiteral("ppLineColumns"), {0, y + 5, width, 0}).form = Shape::Form::HorizontalLine;
    head.height = y + 6;

    // Total, both discounts, deposit and balance: the footer's figures add up.
    Band &foot = document.footer = Band(QStringLiteral("ppGroupFooterBand1"), 0);
    foot.add<Shape>(QStringLiteral("ppLineTotal"), {118, 0.5, width - 118, 0}).form = Shape::Form::HorizontalLine;
    const struct
    {
        const char *name;
        lang::Key caption;
        const char *rateField;
        const char *amountField;
    } totals[] = {{"Total", LANG_KEY_IN("ReportCaptions", "Total:"), nullptr, "ForeignItemTotal"},
                  {"Discount1", LANG_KEY_IN("DocumentPrint", "Discount 1:"), "DiscountRate", "DiscountAmount"},
                  {"Discount2", LANG_KEY_IN("DocumentPrint", "Discount 2:"), "DiscountRate2", "DiscountAmount2"},
                  {"Deposit", LANG_KEY_IN("DocumentPrint", "Deposit:"), nullptr, "Deposit"},
                  {"Balance", LANG_KEY_IN("DocumentPrint", "Balance:"), nullptr, "Balance"}};
    double fy = 1.5;
    for (const auto &t : totals) {
        reports::addCaption(foot, QStringLiteral("ppLabel") + QLatin1String(t.name), {118, fy, 32, 4.5}, t.caption);
        if (t.rateField)
            foot.addDBText(QStringLiteral("ppDBText") + QLatin1String(t.rateField), {150, fy, 22, 4.5}, header,
                           QLatin1String(t.rateField), rateFormat)
                .alignment = Qt::AlignRight;
        foot.addDBText(QStringLiteral("ppDBText") + QLatin1String(t.amountField), {173, fy, width - 173, 4.5}, header,
                       QLatin1String(t.amountField), amountFormat)
            .alignment = Qt::AlignRight;
        fy += 4.5;
    }
    foot.addDBText(QStringLiteral("ppDBTextCurCode"), {150, fy - 4.5, 22, 4.5}, header, QStringLiteral("CurCode"))
        .alignment = Qt::AlignRight;
    auto &memo = foot.add<DBMemo>(QStringLiteral("ppDBMemoInvoiceMemo"), {0, 1.5, 112, 4.5});
    memo.pipeline = header;
    memo.field = QStringLiteral("InvoiceMemo");
    for (const char *field : {"InvoiceBalanceWord", "CInvoiceBalanceWord"}) {
        DBText &words = foot.addDBText(QStringLiteral("ppDBText") + QLatin1String(field), {0, fy + 1, width, 4.5},
                                       header, QLatin1String(field));
        words.wordWrap = true;
        fy += 5;
    }
    foot.height = fy + 2;
    main.groups.push_back(std::move(document));

    addPageNumberFooter(ppReport1);
    ppReport1.keepAsBuiltIn();
}

} // namespace sales
