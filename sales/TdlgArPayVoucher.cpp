/*
 * Prints customer receipts, which are ARJNL rows of VoucherType 'PM' in a JnlNo range. Each
 * receipt comes with its allocation lines from ARPAID.DB and its customer. The constructor sets up
 * the query, the link, the pipelines and the built-in layout. openData and closeData open and
 * close the data in master-then-detail order and in reverse, as the other print dialogs do. The
 * layout gives each receipt its own page with a row per invoice paid and a footer carrying the
 * receipt's total payment.
 */
#include "sales/TdlgArPayVoucher.h"

#include "data/dmMData.h"
#include "documents/print/DocumentPrintData.h"
#include "documents/print/DocumentPrintLayout.h"
#include "platform/report/Component.h"
#include "platform/report/TemplateLocator.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

using namespace report;

namespace {

// Has no format caption (std::nullopt), which fits templateName returning a single base for every
// format.
documents::DocumentPrintSetup receiptSetup(const reports::ReportContext &context)
{
    documents::DocumentPrintSetup setup{QStringLiteral("dlgArPayVoucher"),
                                        LANG_KEY_IN("TdlgArPayVoucher", "Caption"),
                                        LANG_KEY_IN("TdlgArPayVoucher", "LabelFrom.Caption"),
                                        LANG_KEY_IN("TdlgArPayVoucher", "LabelTo.Caption"),
                                        std::nullopt,
                                        LANG_KEY_IN("ReportDialog", "ModifyVoucherFormat1.Caption"),
                                        &context.dataModule->dsArPay,
                                        QStringLiteral("JnlNo"),
                                        LANG_KEY_IN("DocumentPrint", "ReceiptLookup.Columns"),
                                        TdlgArPayVoucher::designerFunction};
    setup.emptyToLength = 20;
    setup.templateAtShow = true;
    setup.maximisePreviewOnly = true;
    return setup;
}

} // namespace

TdlgArPayVoucher::TdlgArPayVoucher(const reports::ReportContext &context, QWidget *parent)
    : DocumentPrintDialog(context, receiptSetup(context), parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    db::Database *database = &context.dataModule->dsOndrel;
    quArPay.setDatabase(database);
    reports::declareTableFields(quArPay, "ARJNL.DB");
    // Only 'PM' rows in the inclusive range are read. Ordering by JnlNo keeps each receipt's rows
    // together for the JnlNo group.
    quArPay.setSql(QStringLiteral("select * from \"ARJNL\" where \"VoucherType\" = 'PM'"
                                  " and \"JnlNo\" between :PrintFrom and :PrintTo order by \"JnlNo\""));
    // Allocation lines follow the receipt on JnlNo.
    documents::linkTables(database, {{&taARPayItem, "ARPAID.DB", "JnlNo", &dsArPay, "JnlNo"}});
    parties.link(database, &dsArPay);

    ppBDEPipelineArPayItem.master = &ppBDEPipelineArPay;
    ppBDEPipelineArPayItem.skipWhenNoRecords = false; // a payment on account, allocated to nothing, still prints
    ppReport1.addPipeline(ppBDEPipelineArPay);
    ppReport1.addPipeline(ppBDEPipelineArPayItem);
    parties.addPipelines(ppReport1);
    ppReport1.addPipeline(ppBDEPipelineCompany);
    buildReport();
}

TdlgArPayVoucher::~TdlgArPayVoucher()
{
    closeData();
}

QString TdlgArPayVoucher::templateName(const QString &languageText) const
{
    // The same base is used whatever format is selected.
    return report::templateFileName(languageText, QStringLiteral("Receipt"));
}

void TdlgArPayVoucher::openData()
{
    // Closing first lets new PrintFrom/PrintTo values take effect on the fresh open.
    closeData();
    quArPay.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quArPay.setParam(QStringLiteral("PrintTo"), FPrintTo);
    quArPay.open();
    taARPayItem.open();
    parties.open();
}

void TdlgArPayVoucher::closeData()
{
    // Closes in the reverse of openData's order.
    parties.close();
    taARPayItem.close();
    quArPay.close();
}

void TdlgArPayVoucher::buildReport()
{
    // Letter page. Unlike the delivery note, no margins are set here.
    documents::setDocumentPage(ppReport1, PageSetup::letter(), QStringLiteral("Offical Receipt"));
    const double width = ppReport1.page.printableSizeMm().width();
    const QString receipt = ppBDEPipelineArPay.name();
    const QString items = ppBDEPipelineArPayItem.name();
    // Read once so that every amount in the layout uses the same format.
    const QString amountFormat = reports::amountFormat;

    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = items;
    Group group(QStringLiteral("ppGroup1"), receipt, QStringLiteral("JnlNo"));
    group.newPage = true;
    group.resetPageNumber = true;
    Band &head = group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 0);
    double y = documents::addLetterhead(head, ppBDEPipelineCompany.name(), width);
    y = documents::addTitle(head, y, width, LANG_KEY_IN("DocumentPrint", "OFFICIAL RECEIPT"));
    // The client code comes from the receipt and the name from the client pipeline's EName, one
    // 4.5 mm row below.
    head.addDBText(QStringLiteral("ppDBTextClientCode"), {0, y, 30, 4.5}, receipt, QStringLiteral("ClientCode"));
    head.addDBText(QStringLiteral("ppDBTextClientName"), {0, y + 4.5, 110, 4.5}, parties.pipeline(0).name(),
                   QStringLiteral("EName"));
    // Captions start at x 120 and are 34 mm wide, so values start at 154 and span width - 154 to
    // the margin. The returned end is not used.
    documents::addCaptionedColumn(head, 120, y, 34, width - 154, receipt,
                                  {{"JnlNo", LANG_KEY_IN("DocumentPrint", "Receipt No.:"), "JnlNo"},
                                   {"JnlDate", LANG_KEY_IN("DocumentPrint", "Date:"), "JnlDate"},
                                   {"CurCode", LANG_KEY_IN("ReportCaptions", "Currency:"), "CurCode"}});
    // The column captions sit a fixed 19 mm below the title.
    y += 19;
    reports::addCaption(head, QStringLiteral("ppLabelInvoiceNo"), {0, y, 60, 4.5},
                        LANG_KEY_IN("DocumentPrint", "Invoice No."))
        .font.bold = true;
    reports::addCaption(head, QStringLiteral("ppLabelInvoiceAmount"), {70, y, 50, 4.5},
                        LANG_KEY_IN("DocumentPrint", "Invoice Amount"), Qt::AlignRight)
        .font.bold = true;
    reports::addCaption(head, QStringLiteral("ppLabelPay"), {130, y, 50, 4.5},
                        LANG_KEY_IN("DocumentPrint", "Payment"), Qt::AlignRight)
        .font.bold = true;
    head.add<Shape>(QStringLiteral("ppLineColumns"), {0, y + 5, width, 0}).form = Shape::Form::HorizontalLine;
    head.height = y + 6;

    main.detail = Band(QStringLiteral("ppDetailBand1"), 4.5);
    main.detail.addDBText(QStringLiteral("ppDBTextInvoiceNo"), {0, 0, 60, 4.5}, items, QStringLiteral("InvoiceNo"));
    // ItemTotal is shown as the invoice amount and Pay as the part of it this receipt settles,
    // both in the same 50 mm right-aligned columns as their captions.
    main.detail.addDBText(QStringLiteral("ppDBTextItemTotal"), {70, 0, 50, 4.5}, items, QStringLiteral("ItemTotal"),
                          amountFormat)
        .alignment = Qt::AlignRight;
    main.detail.addDBText(QStringLiteral("ppDBTextPay"), {130, 0, 50, 4.5}, items, QStringLiteral("Pay"), amountFormat)
        .alignment = Qt::AlignRight;

    Band &foot = group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 8);
    foot.add<Shape>(QStringLiteral("ppLineTotal"), {90, 0.5, width - 90, 0}).form = Shape::Form::HorizontalLine;
    reports::addCaption(foot, QStringLiteral("ppLabelTotalPayment"), {90, 1.5, 40, 4.5},
                        LANG_KEY_IN("DocumentPrint", "Total Payment:"));
    // The total is read from the receipt's ForTotalCr rather than summed from the lines, so it
    // prints even when a receipt has no allocation lines.
    foot.addDBText(QStringLiteral("ppDBTextTotalCr"), {130, 1.5, 50, 4.5}, receipt, QStringLiteral("ForTotalCr"),
                   amountFormat)
        .alignment = Qt::AlignRight;
    // head and foot refer into group, so the move comes last.
    main.groups.push_back(std::move(group));

    documents::addPageNumberFooter(ppReport1);
    reports::fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}
