/*
 * Sets up the customer monthly sales report on top of TwoListReport, which owns the master,
 * document and return queries. The constructor gives each of those queries its sales-side SQL and
 * describes the columns and totals of the layout. setParams fills their parameters before a run.
 */
#include "reports/TDlgClientMonthlySales.h"

#include "data/dmMData.h"

using namespace reports;

namespace {

ReportDialogSetup monthlySetup(const ReportContext &context)
{
    // Unlike the other customer dialogs, this setup is built field by field, taking its lookup
    // source, field and columns from salesSide() instead of customerRangeSetup.
    ReportDialogSetup setup{QStringLiteral("DlgClientMonthlySales"), QStringLiteral("TDlgClientMonthlySales"),
                            LANG_KEY_IN("TDlgClientMonthlySales", "Caption")};
    setup.lookupSource = &salesSide().partySource(*context.dataModule);
    setup.lookupField = QString::fromLatin1(salesSide().partyCode);
    setup.lookupColumns = salesSide().partyColumns;
    setup.period = true;
    return setup;
}

// The dataset and key names that TwoListReport is given for this report.
const TwoListData lists{"quClient", "taClient", "CLIENT.DB", "ClientCode", "ClientCode", "quInvoice", "quSr"};

} // namespace

TDlgClientMonthlySales::TDlgClientMonthlySales(const ReportContext &context, QWidget *parent)
    : TwoListReport(context, monthlySetup(context), salesSide(), lists, parent)
{
    // Invoices and returns share one SQL builder and differ only in the header table passed to it.
    quMaster.setSql(journalPartiesSql(side));
    quDocuments.setSql(documentTotalsSql(side, side.header));
    quReturns.setSql(documentTotalsSql(side, side.returnHeader));

    // Columns sit 2 mm apart: date 0–22, number 24–54, total 56–88, discount 90–122 and net
    // 124–156; the salesman column starts at 160.
    const QRectF date{0, 0, 22, 5}, number{24, 0, 30, 5}, total{56, 0, 32, 5}, discount{90, 0, 32, 5},
        net{124, 0, 32, 5}, person{160, 0, 36, 5};
    const lang::Key captions[] = {LANG_KEY_IN("ReportCaptions", "Date"), LANG_KEY_IN("ReportCaptions", "Invoice No."),
                                  LANG_KEY_IN("ReportCaptions", "Total Amount"),
                                  LANG_KEY_IN("ReportCaptions", "Total Discount"),
                                  LANG_KEY_IN("ReportCaptions", "Net Amount")};
    // Three amounts are also summed, each in the rect of its own detail column, so the sums line
    // up under their columns.
    buildTwoListLayout({LANG_KEY_IN("ReportCaptions", "Customer Monthly Sales Report"),
                        report::PageSetup::a4(),
                        "ClientCode",
                        "EName",
                        {{"InvoiceDate", captions[0], date},
                         {"InvoiceNo", captions[1], number},
                         {"ItemTotal", captions[2], total, amountFormat, Qt::AlignRight},
                         {"TotalDiscountAmount", captions[3], discount, amountFormat, Qt::AlignRight},
                         {"NetAmount", captions[4], net, amountFormat, Qt::AlignRight},
                         {"Saleman", side.personCaption, person}},
                        {{"ItemTotal", total}, {"TotalDiscountAmount", discount}, {"NetAmount", net}},
                        nullptr,
                        side.documentList,
                        LANG_KEY_IN("ReportCaptions", "Sales Return Invoice"),
                        LANG_KEY_IN("ReportCaptions", "Individual Total:"),
                        LANG_KEY_IN("ReportCaptions", "Sales Amount:"),
                        LANG_KEY_IN("ReportCaptions", "Sales Return Amount:"),
                        LANG_KEY_IN("ReportCaptions", "Grand Total:")});
}

void TDlgClientMonthlySales::setParams()
{
    // Only the master query is limited to the customer code range; all three queries take the
    // period.
    quMaster.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quMaster.setParam(QStringLiteral("PrintTo"), FPrintTo);
    for (db::Query *query : {&quMaster, &quDocuments, &quReturns}) {
        query->setParam(QStringLiteral("FromDate"), FFromDate);
        query->setParam(QStringLiteral("ToDate"), FToDate);
    }
}
