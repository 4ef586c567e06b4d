/*
 * Sets up the data a lined document prints from: a header query over the InvoiceNo range, the line
 * table as its detail, a stock master for each line's quantity per large unit, and the tables that
 * the header's and the line's codes look up. Calculated fields are declared here, but the subclass
 * fills them in quInvoiceCalcFields and taInvItemCalcFields, with setHeaderFigures writing the
 * shared amounts and the balance in words. Each dataset has a pipeline; the line pipeline follows
 * the header's. openData closes and then reopens every table for each run, and closeData closes
 * only the dialog's own tables.
 */
#include "documents/print/LinedDocumentPrintDialog.h"

#include "data/AmountInWords.h"
#include "data/dmMData.h"
#include "documents/print/DocumentPrintData.h"
#include "platform/report/TemplateLocator.h"
#include "reports/ReportData.h"

#include <stdexcept>

namespace documents {

namespace {

QString tableOf(const char *fileName)
{
    // Drops the extension for the SQL table name: "VR.db" gives "VR"; only the text before the
    // first dot is kept.
    return QString::fromLatin1(fileName).section(QLatin1Char('.'), 0, 0);
}

} // namespace

QString balanceWords(double balance, QString (*words)(double))
{
    // A negative balance gets no words and `words` is not called; only std::range_error is caught,
    // any other exception passes on.
    if (balance < 0)
        return {};
    try {
        return words(balance);
    } catch (const std::range_error &) {
        return {};   // beyond what words can say
    }
}

LinedDocumentPrintDialog::LinedDocumentPrintDialog(const reports::ReportContext &context, LinedDocumentKind kind,
                                                   QWidget *parent)
    : DocumentPrintDialog(context, kind.setup, parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany),
      m_kind(std::move(kind)), m_parties(m_kind.parties)
{
    db::Database *database = &context.dataModule->dsOndrel;

    quInvoice.setDatabase(database);
    reports::declareTableFields(quInvoice, m_kind.headerFile);
    std::vector<const char *> amounts{"Balance",           "LocalBalance",        "LocalDeposit",
                                      "LocalDiscountAmount", "LocalDiscountAmount2", "AmountAfterDiscount",
                                      "LocalAmountAfterDiscount"};
    amounts.insert(amounts.end(), m_kind.extraAmounts.begin(), m_kind.extraAmounts.end());
    // The shared amounts plus the kind's extraAmounts, each a calculated currency field that the
    // calc handler fills.
    for (const char *name : amounts)
        quInvoice.addField(QLatin1String(name), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency = true;
    quInvoice.addField(QStringLiteral("InvoiceBalanceWord"), db::FieldKind::String, 255, db::FieldRole::Calculated);
    quInvoice.addField(QStringLiteral("CInvoiceBalanceWord"), db::FieldKind::String, 255, db::FieldRole::Calculated);
    // From and To arrive as parameters set in openData; ordering by InvoiceNo makes the documents
    // print in number order.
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
    // For each line, InventoryCode is matched to StockCode in taStockMaster to read
    // QtyPerLargeUnit; openData opens taStockMaster before the lines.
    taInvItem.addField(QStringLiteral("QtyPerLargeUnit"), db::FieldKind::Float, 0, db::FieldRole::Lookup).lookup = {
        &taStockMaster, QStringLiteral("InventoryCode"), QStringLiteral("StockCode"), QStringLiteral("QtyPerLargeUnit")};
    taInvItem.setIndexFields(QStringLiteral("InvoiceNo;ItemNo"));
    // Lines are shown only for the InvoiceNo of the header's current row.
    taInvItem.setMaster(&dsInvoice, QStringLiteral("InvoiceNo"));
    taInvItem.onCalcFields = [this](db::DataSet &ds) { taInvItemCalcFields(ds); };

    // Tables the header's codes and the line's stock code look up.
    m_parties.link(database, &dsInvoice);
    // The last field of each entry is the master's column holding the code: Saleman gives
    // StaffCode, and the stock table follows the line rather than the header.
    linkTables(database, {{&taStaff, "STAFF.DB", "StaffCode", &dsInvoice, "Saleman"},
                          {&taMethods, "PMETHODS.DB", "PaymentMethodCode", &dsInvoice, "PaymentMethod"},
                          {&taTerms, "TERMS.DB", "TermsCode", &dsInvoice, "PaymentTerm"},
                          {&taCurrency, "CURRENCY.DB", "CurCode", &dsInvoice, "CurCode"},
                          {&taStock, "STOCK.DB", "StockCode", &dsInvItem, "InventoryCode"}});

    // Following the header pipeline makes each document print its own lines.
    ppBDEPipelineInvItem.master = &ppBDEPipelineInvoice;
    ppBDEPipelineInvItem.skipWhenNoRecords = false; // a document without lines still prints
    ppReport1.addPipeline(ppBDEPipelineInvoice);
    ppReport1.addPipeline(ppBDEPipelineInvItem);
    m_parties.addPipelines(ppReport1);
    for (report::Pipeline *p : std::initializer_list<report::Pipeline *>{
             &ppBDEPipelineStaff, &ppBDEPipelineMethods, &ppBDEPipelineTerms, &ppBDEPipelineCurrency,
             &ppBDEPipelineStock, &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
}

LinedDocumentPrintDialog::~LinedDocumentPrintDialog()
{
    // Closes the dialog's tables before the members are destroyed.
    closeData();
}

void LinedDocumentPrintDialog::setHeaderFigures(db::DataSet &ds, const data::SalesHeaderFigures &f, double localBalance)
{
    ds.field(u"Balance").setFloat(f.balance);
    ds.field(u"LocalBalance").setFloat(localBalance);
    ds.field(u"LocalDeposit").setFloat(f.localDeposit);
    ds.field(u"LocalDiscountAmount").setFloat(f.localDiscountAmount);
    ds.field(u"LocalDiscountAmount2").setFloat(f.localDiscountAmount2);
    ds.field(u"AmountAfterDiscount").setFloat(f.amountAfterDiscount);
    ds.field(u"LocalAmountAfterDiscount").setFloat(f.localAmountAfterDiscount);
    // Both word fields come from the document-currency balance, not localBalance; a negative or
    // too-large balance leaves them blank.
    ds.field(u"InvoiceBalanceWord").setString(balanceWords(f.balance, AmountInEnglishWords));
    ds.field(u"CInvoiceBalanceWord").setString(balanceWords(f.balance, AmountInChineseWords));
}

report::Group LinedDocumentPrintDialog::documentGroup()
{
    report::Section &main = ppReport1.main;
    // Clears any earlier bands of the main section and points it at the lines pipeline.
    main = report::Section();
    main.pipeline = ppBDEPipelineInvItem.name();
    // Breaks on the header's InvoiceNo; with newPage and resetPageNumber each document starts on a
    // page numbered 1.
    report::Group document(QStringLiteral("ppGroup1"), ppBDEPipelineInvoice.name(), QStringLiteral("InvoiceNo"));
    document.newPage = true;
    document.resetPageNumber = true;
    return document;
}

QString LinedDocumentPrintDialog::templateName(const QString &languageText) const
{
    // The combo index picks the base: CompanyLetter uses bases[1].
    return report::templateFileName(languageText, QLatin1String(m_kind.bases[int(format())]));
}

void LinedDocumentPrintDialog::openData()
{
    // Details first: closing the master would re-read them without their document.
    closeData();
    // The stock master opens before the lines that look it up, and the parameters are set before
    // the query opens.
    taStockMaster.open();
    quInvoice.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quInvoice.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quInvoice.open();
    // Lines open after the header they follow, and the lookup tables last, once their masters are
    // open.
    taInvItem.open();
    m_parties.open();
    for (db::Table *table : {&taStaff, &taMethods, &taTerms, &taCurrency, &taStock})
        table->open();
}

void LinedDocumentPrintDialog::closeData()
{
    // Only the dialog's own tables: the data module's (the company above all) serve the open entry windows.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&taStock, &taCurrency, &taTerms, &taMethods, &taStaff})
        ds->close();
    m_parties.close();
    // Lines close before the header they follow; the stock master closes last.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&taInvItem, &quInvoice, &taStockMaster})
        ds->close();
}

} // namespace documents
