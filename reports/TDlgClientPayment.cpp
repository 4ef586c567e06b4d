/*
 * Prints each customer's receipts of the period with the invoices each one settled. quClient lists
 * the customers with a receipt, and quArJnl re-runs per customer through dsquClient. quArJnlDetail
 * and quArPaid are not linked; followReceipt reopens them whenever the receipt pipeline moves.
 * taClient follows quClient and taInvoice follows the current allocation, each by its key. The
 * layout nests a receipt sub-report in each customer band and an allocation sub-report in each
 * receipt, with a sub-total per receipt and running totals per customer and over the report.
 */
#include "reports/TDlgClientPayment.h"

#include "data/dmMData.h"
#include "platform/report/Component.h"
#include "reports/ReportLayout.h"

using namespace report;
using namespace reports;

namespace {

// Customers with a receipt of the period, in code order.
const char *const customersSql =
    "select distinct \"ClientCode\" from \"ArJnl\" where \"ClientCode\" between :PrintFrom and :PrintTo"
    " and \"JnlDate\" between :FromDate and :ToDate and \"VoucherType\" = 'PM' order by \"ClientCode\"";
// The customer's (:ClientCode) receipts of the period by journal number.
const char *const receiptsSql =
    "select distinct \"JnlNo\", \"ClientCode\" from \"ArJnl\" where \"ClientCode\" = :ClientCode"
    " and \"VoucherType\" = 'PM' and \"JnlDate\" between :FromDate and :ToDate order by \"JnlNo\", \"ClientCode\"";
// Selected by both journal number and customer, the two parameters that followReceipt sets.
const char *const receiptSql = "select * from \"ArJnl\" where \"JnlNo\" = :JnlNo and \"ClientCode\" = :ClientCode";
// The receipt's allocation rows. One whose open item is gone still prints, so that the sub-total is the
// sum of the printed payments.
const char *const allocationsSql =
    "select p.\"JnlNo\", p.\"ItemNo\", p.\"InvoiceNo\", p.\"JnlDate\", p.\"DiscountRate\", p.\"DiscountAmount\","
    " p.\"ItemTotal\", p.\"ForeignItemTotal\", p.\"CurCode\", p.\"CurRate\", p.\"PaidBy\", p.\"Paid\", p.\"ForPaid\","
    " p.\"ForPay\", p.\"Pay\", p.\"JnlCurCode\", p.\"JnlCurRate\", p.\"Remark\", p.\"ModifiedBy\", p.\"ModifiedDate\""
    " from \"ArPaid\" p left join \"Arunpay\" u on u.\"InvoiceNo\" = p.\"InvoiceNo\""
    " where p.\"JnlNo\" = :JnlNo and (u.\"ClientCode\" = :ClientCode or u.\"InvoiceNo\" is null)"
    " order by p.\"ItemNo\"";

// Shared by the group and by the reset of the per-customer total, which must name the same group.
const QString groupName = QStringLiteral("ppGroup1");

// Adds the Pay of the allocation row passed in; both totals use it, so each one sums Pay values.
void addPay(Variable &variable, const db::DataSet &allocation)
{
    variable.add(allocation.field(u"Pay").asFloat());
}

} // namespace

TDlgClientPayment::TDlgClientPayment(const ReportContext &context, QWidget *parent)
    : ReportDialog(context,
                   [&] {
                       // Built in place: the customer range plus a period.
                       ReportDialogSetup setup = customerRangeSetup(context, QStringLiteral("DlgClientPayment"),
                                                                    QStringLiteral("TDlgClientPayment"),
                                                                    LANG_KEY_IN("TDlgClientPayment", "Caption"));
                       setup.period = true;
                       return setup;
                   }(),
                   parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    db::Database *database = &context.dataModule->dsOndrel;
    for (db::Query *query : {&quClient, &quArJnl, &quArJnlDetail, &quArPaid})
        query->setDatabase(database);
    quClient.setSql(QString::fromLatin1(customersSql));
    quArJnl.setSql(QString::fromLatin1(receiptsSql));
    // quArJnl takes :ClientCode from the current quClient row; :FromDate and :ToDate are set in
    // openData.
    quArJnl.setDataSource(&dsquClient);
    // The receipt's row and allocations follow the receipt the report is on (followReceipt): a query
    // over a query's data source would re-run while that query re-runs, without its parameters.
    quArJnlDetail.setSql(QString::fromLatin1(receiptSql));
    quArPaid.setSql(QString::fromLatin1(allocationsSql));

    taClient.setDatabase(database);
    taClient.setTableName(QStringLiteral("client.DB"));
    taClient.setIndexFields(QStringLiteral("ClientCode"));
    // taClient follows the current quClient row by ClientCode and feeds the group header's code,
    // name, contact and telephone.
    taClient.setMaster(&dsquClient, QStringLiteral("ClientCode"));
    taInvoice.setDatabase(database);
    taInvoice.setTableName(QStringLiteral("Arunpay.DB"));
    taInvoice.setIndexFields(QStringLiteral("InvoiceNo"));
    // taInvoice follows the current allocation by InvoiceNo; the invoice date column reads it.
    taInvoice.setMaster(&dsArPaid, QStringLiteral("InvoiceNo"));

    // A customer prints whatever his receipts hold; a receipt without allocation rows is left out.
    ppBDEPipelineCustomer.skipWhenNoRecords = false;
    ppBDEPipelineArJnl.master = &ppBDEPipelineCustomer;
    ppBDEPipelinePaymentDetail.master = &ppBDEPipelineArJnl;
    // Each move to another receipt reopens that receipt's row and allocations.
    ppBDEPipelineArJnl.onRecordChange = [this](Pipeline &) { followReceipt(); };
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineMaster, &ppBDEPipelineCustomer, &ppBDEPipelineArJnl,
                                                         &ppBDEPipelineArJnlDetail, &ppBDEPipelinePaymentDetail,
                                                         &ppBDEPipelineInvoice, &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    buildReport();
}

TDlgClientPayment::~TDlgClientPayment()
{
    closeData();
}

void TDlgClientPayment::buildReport()
{
    // No columns here: each list's captions come from its sub-report title band.
    CommonLayout layout{.companyPipeline = ppBDEPipelineCompany.name(),
                        .title = LANG_KEY_IN("ReportCaptions", "Customer Payment History Report"),
                        .columns = {}};
    layout.page = PageSetup::a4();
    buildCommonLayout(ppReport1, layout);
    // The widths below are derived from this, so the rightmost fields reach the printable edge.
    const double width = printableWidth(ppReport1);
    const QString master = ppBDEPipelineMaster.name(), customer = ppBDEPipelineCustomer.name();
    const QString receipt = ppBDEPipelineArJnlDetail.name(), allocations = ppBDEPipelinePaymentDetail.name();

    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = master;
    Group group(groupName, master, QStringLiteral("ClientCode"));
    // 13 high: code and name in bold at 1, contact and telephone at 7.
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 13);
    Band &header = group.header;
    header.addDBText(QStringLiteral("ppDBTextClientCode"), {0, 1, 28, 5}, customer, QStringLiteral("ClientCode")).font.bold =
        true;
    header.addDBText(QStringLiteral("ppDBTextEName"), {30, 1, 120, 5}, customer, QStringLiteral("EName")).font.bold = true;
    addCaption(header, QStringLiteral("ppLabelContact"), {0, 7, 30, 5}, LANG_KEY_IN("ReportCaptions", "Contact Person"));
    header.addDBText(QStringLiteral("ppDBTextContact1"), {31, 7, 64, 5}, customer, QStringLiteral("Contact1"));
    addCaption(header, QStringLiteral("ppLabelTel"), {100, 7, 30, 5}, LANG_KEY_IN("ReportCaptions", "Telephone No."));
    header.addDBText(QStringLiteral("ppDBTextTel1"), {131, 7, width - 131, 5}, customer, QStringLiteral("Tel1"));

    // The allocation columns, relative to the receipt's indent.
    const double indent = 8;
    const QRectF number{0, 0, 32, 5}, dated{34, 0, 26, 5}, total{64, 0, 38, 5}, paid{106, 0, 38, 5};
    // The payment column takes the width left after the indent. With a printable width of 190 it
    // spans 148–182 within the list, which is 156–190 on the page.
    const QRectF pay{148, 0, width - indent - 148, 5};

    // One band per customer holding his receipts.
    main.detail = Band(QStringLiteral("ppDetailBand1"), 36);
    // A sub-report 34 high inside a 36-high band, so each customer's receipts start in their own
    // band.
    auto &receipts = main.detail.add<SubReport>(QStringLiteral("ppSubReportArJnl"), {0, 0, width, 34});
    Section &receiptList = *receipts.child;
    receiptList.pipeline = ppBDEPipelineArJnl.name();
    // A receipt: its journal number, date and cheque, its memo over as many lines as it needs, and below
    // the memo the invoices it settled.
    receiptList.detail = Band(QStringLiteral("ppDetailBandArJnl"), 33);
    Band &row = receiptList.detail;
    addCaption(row, QStringLiteral("ppLabelJnlNo"), {indent, 1, 24, 5}, LANG_KEY_IN("ReportCaptions", "Journal No"));
    row.addDBText(QStringLiteral("ppDBTextJnlNo"), {indent + 25, 1, 32, 5}, receipt, QStringLiteral("JnlNo"));
    addCaption(row, QStringLiteral("ppLabelJnlDate"), {indent + 60, 1, 26, 5}, LANG_KEY_IN("ReportCaptions", "Journal Date"));
    row.addDBText(QStringLiteral("ppDBTextJnlDate"), {indent + 87, 1, 24, 5}, receipt, QStringLiteral("JnlDate"));
    addCaption(row, QStringLiteral("ppLabelChequeNo"), {indent + 114, 1, 24, 5}, LANG_KEY_IN("ReportCaptions", "Cheque No."));
    row.addDBText(QStringLiteral("ppDBTextChequeNo"), {indent + 139, 1, width - indent - 139, 5}, receipt,
                  QStringLiteral("ChequeNo"));
    // The memo spans the row below the journal line, starting at 7.
    auto &memo = row.add<DBMemo>(QStringLiteral("ppDBMemoMemo"), {indent, 7, width - indent, 5});
    memo.pipeline = receipt;
    memo.field = QStringLiteral("Memo");

    auto &settled = row.add<SubReport>(QStringLiteral("ppSubReportPaymentDetail"), {indent, 13, width - indent, 19});
    // Tied to the memo instead of fixed at 13, so where the list lands depends on the memo's
    // printed height.
    settled.shiftRelativeTo = memo.name;
    Section &list = *settled.child;
    list.pipeline = allocations;
    list.title = Band(QStringLiteral("ppTitleBandPaymentDetail"), 6);
    // Bold captions sit 0.5 below the title band's top, each aligned like its detail column.
    for (auto [name, key, rect, alignment] :
         {std::tuple{"ppLabelInvoiceNo", LANG_KEY_IN("ReportCaptions", "Invoice No"), number, Qt::AlignLeft},
          std::tuple{"ppLabelInvoiceDate", LANG_KEY_IN("ReportCaptions", "Invoice Date"), dated, Qt::AlignLeft},
          std::tuple{"ppLabelItemTotal", LANG_KEY_IN("ReportCaptions", "Invoice Amount"), total, Qt::AlignRight},
          std::tuple{"ppLabelPaid", LANG_KEY_IN("ReportCaptions", "Paid"), paid, Qt::AlignRight},
          std::tuple{"ppLabelPay", LANG_KEY_IN("ReportCaptions", "Payment"), pay, Qt::AlignRight}})
        addCaption(list.title, QString::fromLatin1(name), rect.translated(0, 0.5), key, alignment).font.bold = true;
    list.detail = Band(QStringLiteral("ppDetailBandPaymentDetail"), 5);
    list.detail.addDBText(QStringLiteral("ppDBTextInvoiceNo"), number, allocations, QStringLiteral("InvoiceNo"));
    // The date comes from the open item in taInvoice, not from the allocation row.
    list.detail.addDBText(QStringLiteral("ppDBTextInvoiceDate"), dated, ppBDEPipelineInvoice.name(),
                          QStringLiteral("InvoiceDate"));
    for (auto [field, rect] : {std::pair{"ItemTotal", total}, std::pair{"Paid", paid}, std::pair{"Pay", pay}})
        list.detail.addDBText(QStringLiteral("ppDBText") + QLatin1String(field), rect, allocations,
                              QString::fromLatin1(field), amountFormat)
            .alignment = Qt::AlignRight;
    list.summary = Band(QStringLiteral("ppSummaryBandPaymentDetail"), 8);
    list.summary.add<Shape>(QStringLiteral("ppLineSubTotal"), {pay.left(), 0.5, pay.width(), 0}).form =
        Shape::Form::HorizontalLine;
    addCaption(list.summary, QStringLiteral("ppLabelSubTotal"), {paid.left(), 1.5, paid.width(), 5},
               LANG_KEY_IN("ReportCaptions", "Sub-Total:"), Qt::AlignRight);
    // The receipt's sub-total of Pay sits 1.5 below a rule drawn over the payment column.
    addSum(list.summary, QStringLiteral("ppDBCalcPay"), pay.translated(0, 1.5), allocations, QStringLiteral("Pay"));

    // "Total:" per customer and "Grand Total:", both sums of the printed payments.
    const QRectF totalRect = pay.translated(indent, 1.5);
    // The totals sit in main-report bands without the receipt indent, so the payment rect is
    // shifted right by indent to line up under the indented column. Example: receipts paying 100 +
    // 50 and 25 give sub-totals 150 and 25 and a customer Total of 175, while the grand total
    // keeps adding across customers.
    auto addTotal = [&](Band &band, const QString &label, const lang::Key &caption, const QString &variableName,
                        Timing resetOn) {
        band.add<Shape>(label + QStringLiteral("Line"), {totalRect.left(), 0.5, totalRect.width(), 0}).form =
            Shape::Form::HorizontalLine;
        addCaption(band, label, {paid.left() + indent, 1.5, paid.width(), 5}, caption, Qt::AlignRight).font.bold = true;
        auto &variable = band.add<Variable>(variableName, totalRect);
        variable.type = VariableType::Currency;
        variable.displayFormat = amountFormat;
        variable.alignment = Qt::AlignRight;
        variable.font.bold = true;
        // Calculated on each traversal of the allocation pipeline, so each allocation row adds its
        // Pay once through onCalc.
        variable.calcOn = Timing::Traversal;
        variable.calcPipeline = allocations;
        variable.resetOn = resetOn;
        // Only the group reset names a group; the grand total's resetGroup stays empty.
        variable.resetGroup = resetOn == Timing::GroupStart ? groupName : QString();
    };
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 9);
    addTotal(group.footer, QStringLiteral("ppLabelTotal"), LANG_KEY_IN("ReportCaptions", "Total:"),
             QStringLiteral("varSubTotal"), Timing::GroupStart);
    // The group goes into the section only after its bands are built.
    main.groups.push_back(std::move(group));
    main.summary = Band(QStringLiteral("ppSummaryBand1"), 9);
    addTotal(main.summary, QStringLiteral("ppLabelGrandTotal"), LANG_KEY_IN("ReportCaptions", "Grand Total:"),
             QStringLiteral("varTotal"), Timing::ReportStart);
    ppReport1.keepAsBuiltIn();
}

void TDlgClientPayment::openData()
{
    // The details first: closing the master would otherwise re-run them without their customer.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&taInvoice, &quArPaid, &quArJnlDetail, &quArJnl,
                                                                 &taClient, &quClient})
        ds->close();
    // Only quClient takes the code range; both quClient and quArJnl take the period.
    quClient.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quClient.setParam(QStringLiteral("PrintTo"), FPrintTo);
    for (db::Query *query : {&quClient, &quArJnl}) {
        query->setParam(QStringLiteral("FromDate"), FFromDate);
        query->setParam(QStringLiteral("ToDate"), FToDate);
    }
    // Opened from master to detail: taClient and quArJnl need quClient's current row, and
    // followReceipt reads quArJnl's.
    quClient.open();
    taClient.open();
    quArJnl.open();
    followReceipt();
    // Opened last because it follows quArPaid, which followReceipt has just opened.
    taInvoice.open();
}

void TDlgClientPayment::followReceipt()
{
    for (db::Query *query : {&quArJnlDetail, &quArPaid}) {
        query->close();
        for (const QString &name : {QStringLiteral("JnlNo"), QStringLiteral("ClientCode")})
            query->setParam(name, quArJnl.active() && !quArJnl.isEmpty() ? quArJnl.field(name).value() : QVariant());
        query->open();
    }
}

void TDlgClientPayment::bindReport()
{
    // The hooks are found by variable name; a variable that is missing keeps its total without
    // hooks.
    if (auto *subTotal = ppReport1.find<Variable>(QStringLiteral("varSubTotal"))) {
        subTotal->onCalc = [this](Variable &v) { varSubTotalCalc(v); };
        subTotal->onReset = [this](Variable &v) { varSubTotalReset(v); };
    }
    if (auto *total = ppReport1.find<Variable>(QStringLiteral("varTotal"))) {
        total->onCalc = [this](Variable &v) { varTotalCalc(v); };
        total->onReset = [this](Variable &v) { varTotalReset(v); };
    }
}

void TDlgClientPayment::closeData()
{
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&taInvoice, &quArPaid, &quArJnlDetail, &quArJnl,
                                                                 &taClient, &quClient})
        ds->close();
}

void TDlgClientPayment::varSubTotalCalc(Variable &variable)
{
    // Adds the Pay of the current quArPaid row.
    addPay(variable, quArPaid);
}

void TDlgClientPayment::varSubTotalReset(Variable &variable)
{
    // Set to an empty currency value at the start of each customer group.
    variable.setCurrency({});
}

void TDlgClientPayment::varTotalCalc(Variable &variable)
{
    // Reads the same quArPaid row as the per-customer total, so the two agree row for row.
    addPay(variable, quArPaid);
}

void TDlgClientPayment::varTotalReset(Variable &variable)
{
    // Set to an empty currency value once, at report start.
    variable.setCurrency({});
}
