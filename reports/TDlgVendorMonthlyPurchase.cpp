/*
 * Builds the vendor monthly purchase report on the two-list base. The master query lists vendors
 * from the payables journal, the name table supplies each vendor's name, and the two lists show
 * his vendor invoices and purchase returns by their header totals. The constructor sets the SQL of
 * the three queries first and then the layout.
 */
#include "reports/TDlgVendorMonthlyPurchase.h"

using namespace reports;

namespace {

const TwoListData lists{"quVendor", "taVendor", "Vendor.DB", "VendorCode", "VendorCode", "quInvoice", "quVr"};

} // namespace

TDlgVendorMonthlyPurchase::TDlgVendorMonthlyPurchase(const ReportContext &context, QWidget *parent)
    : TwoListReport(context,
                    partyRangeSetup(context, purchaseSide(), QStringLiteral("DlgVendorMonthlyPurchase"),
                                    QStringLiteral("TDlgVendorMonthlyPurchase"),
                                    LANG_KEY_IN("TDlgVendorMonthlyPurchase", "Caption")),
                    purchaseSide(), lists, parent)
{
    // A vendor with only a payment in the period still prints, with two empty lists, because the
    // lists do not skip an empty group.
    quMaster.setSql(journalPartiesSql(side));
    // Net is ItemTotal less both header discounts times CurRate. For example, 1000 with discounts
    // of 20 and 10 at a CurRate of 2 gives a discount of 60 and a net of 940.
    quDocuments.setSql(documentTotalsSql(side, side.header));
    quReturns.setSql(documentTotalsSql(side, side.returnHeader));

    const QRectF date{0, 0, 22, 5}, number{24, 0, 30, 5}, total{56, 0, 32, 5}, discount{90, 0, 32, 5},
        net{124, 0, 32, 5}, person{160, 0, 36, 5};
    // No unit field is given, so the sums print without units. The return list carries its own
    // caption in place of side.returnList.
    buildTwoListLayout({LANG_KEY_IN("ReportCaptions", "Monthly Purchase from Vendor Report"),
                        report::PageSetup::a4(),
                        "VendorCode",
                        "EName",
                        {{"InvoiceDate", LANG_KEY_IN("ReportCaptions", "Date"), date},
                         {"InvoiceNo", LANG_KEY_IN("ReportCaptions", "Invoice No."), number},
                         {"ItemTotal", LANG_KEY_IN("ReportCaptions", "Total Amount"), total, amountFormat, Qt::AlignRight},
                         {"TotalDiscountAmount", LANG_KEY_IN("ReportCaptions", "Total Discount"), discount, amountFormat,
                          Qt::AlignRight},
                         {"NetAmount", LANG_KEY_IN("ReportCaptions", "Net Amount"), net, amountFormat, Qt::AlignRight},
                         {"Saleman", side.personCaption, person}},
                        {{"ItemTotal", total}, {"TotalDiscountAmount", discount}, {"NetAmount", net}},
                        nullptr,
                        side.documentList,
                        LANG_KEY_IN("ReportCaptions", "Purchase Return Invoice"),
                        LANG_KEY_IN("ReportCaptions", "Individual Total:"),
                        LANG_KEY_IN("ReportCaptions", "Purchase Amount:"),
                        LANG_KEY_IN("ReportCaptions", "Purchase Return Amount:"),
                        LANG_KEY_IN("ReportCaptions", "Grand Total:")});
    // The print job keeps the capital of the window caption.
    ppReport1.page.documentName = QStringLiteral("Monthly Purchase From Vendor Report");
    // Called again because buildTwoListLayout had already kept the layout before the document name
    // changed.
    ppReport1.keepAsBuiltIn();
}
