/*
 * Shared SQL and dialog setup for the salesman reports, and the salesman performance dialog built
 * on them. The setup puts the range combos on staff codes with a period. The master query lists
 * the salesmen of the range, and the documents query returns one salesman's invoices or returns
 * for the period, with their derived amounts and paid figure. TDlgSalesmanSales sets the three
 * queries and lays out seven columns, five of them summed.
 */
#include "reports/TDlgSalesmanSales.h"

#include "data/dmMData.h"
#include "reports/ReportSelection.h"

using namespace reports;

ReportDialogSetup reports::salesmanSetup(const ReportContext &context, const QString &formName, const QString &dialog,
                                         const lang::Key &caption)
{
    ReportDialogSetup setup{formName, dialog, caption};
    setup.lookupSource = &context.dataModule->dsStaff;
    setup.lookupField = QStringLiteral("StaffCode");
    setup.lookupColumns = LANG_KEY_IN("TwoListReport", "StaffLookup.Columns");
    setup.period = true;
    return setup;
}

namespace {

const TwoListData lists{"quStaff", "taStaff", "STAFF.DB", "StaffCode", "StaffCode", "quDetail", "quSr"};

} // namespace

QString reports::salesmanMasterSql()
{
    // "between" includes both ends, and ordering by code prints the salesmen sorted.
    return QStringLiteral("select \"StaffCode\" from \"Staff\" where \"StaffCode\" between :PrintFrom and :PrintTo"
                          " order by \"StaffCode\"");
}

// Paid comes from the document's open item; without one it stays empty and adds nothing.
QString reports::salesmanDocumentsSql(const TradeSide &side, const char *table, bool isReturn)
{
    // Both discounts, with a null taken as 0, are converted at the document's rate: 10 + 5 at a
    // CurRate of 7.8 gives 117. A null rate makes the discount 0.
    const QString discount =
        QStringLiteral("(coalesce(h.\"DiscountAmount\", 0) + coalesce(h.\"DiscountAmount2\", 0)) * coalesce(h.\"CurRate\", 0)");
    // The placeholders fill in as follows: %1 is the party code column, %2 the discount
    // expression, %3 a minus sign on returns, %4 the document table and %5 the open-item table.
    // NetProfit is ItemTotal − discount − TotalCost, so 1000 − 117 − 600 = 283. The left join
    // keeps a document that has no open item.
    return QStringLiteral(
               "select h.\"InvoiceDate\", h.\"InvoiceNo\", h.\"%1\", coalesce(h.\"ItemTotal\", 0) as \"ItemTotal\","
               " h.\"Saleman\", %2 as \"TotalDiscountAmount\", coalesce(h.\"ItemTotal\", 0) - %2 as \"NetAmount\","
               " coalesce(h.\"TotalCost\", 0) as \"TotalCost\","
               " coalesce(h.\"ItemTotal\", 0) - %2 - coalesce(h.\"TotalCost\", 0) as \"NetProfit\","
               " %3a.\"Paid\" as \"Paid\""
               " from \"%4\" h left join \"%5\" a on a.\"InvoiceNo\" = h.\"InvoiceNo\""
               " where h.\"Saleman\" = :StaffCode and h.\"InvoiceDate\" between :FromDate and :ToDate"
               " order by h.\"InvoiceDate\", h.\"InvoiceNo\"")
        .arg(QLatin1String(side.partyCode), discount, isReturn ? QStringLiteral("-") : QString(), QLatin1String(table),
             QLatin1String(side.openItems));
}

TDlgSalesmanSales::TDlgSalesmanSales(const ReportContext &context, QWidget *parent)
    : TwoListReport(context,
                    salesmanSetup(context, QStringLiteral("DlgSalesmanSales"), QStringLiteral("TDlgSalesmanSales"),
                                  LANG_KEY_IN("TDlgSalesmanSales", "Caption")),
                    salesSide(), lists, parent)
{
    // These are the same three queries the commission report uses; only the layout differs.
    quMaster.setSql(salesmanMasterSql());
    quDocuments.setSql(salesmanDocumentsSql(side, side.header, false));
    quReturns.setSql(salesmanDocumentsSql(side, side.returnHeader, true));

    const QRectF date{0, 0, 20, 5}, number{21, 0, 26, 5}, total{48, 0, 28, 5}, discount{77, 0, 28, 5},
        net{106, 0, 28, 5}, profit{135, 0, 28, 5}, paid{164, 0, 32, 5};
    TwoListLayout layout{LANG_KEY_IN("ReportCaptions", "Salesman Performance Analysis Report"),
                         report::PageSetup::letter(),
                         "StaffCode",
                         "Name",
                         {{"InvoiceDate", LANG_KEY_IN("ReportCaptions", "Date"), date},
                          {"InvoiceNo", LANG_KEY_IN("ReportCaptions", "Invoice No."), number},
                          {"ItemTotal", LANG_KEY_IN("ReportCaptions", "Total Amount"), total, amountFormat, Qt::AlignRight},
                          {"TotalDiscountAmount", LANG_KEY_IN("ReportCaptions", "Total Discount"), discount, amountFormat,
                           Qt::AlignRight},
                          {"NetAmount", LANG_KEY_IN("ReportCaptions", "Net Amount"), net, amountFormat, Qt::AlignRight},
                          {"NetProfit", LANG_KEY_IN("ReportCaptions", "Gross Profit"), profit, amountFormat, Qt::AlignRight},
                          {"Paid", LANG_KEY_IN("ReportCaptions", "Paid"), paid, amountFormat, Qt::AlignRight}},
                         {{"ItemTotal", total},
                          {"TotalDiscountAmount", discount},
                          {"NetAmount", net},
                          {"NetProfit", profit},
                          {"Paid", paid}},
                         nullptr,
                         side.documentList,
                         LANG_KEY_IN("ReportCaptions", "Sales Retrun"),
                         LANG_KEY_IN("ReportCaptions", "Individual Sub-Total:"),
                         LANG_KEY_IN("ReportCaptions", "Total Sales:"),
                         LANG_KEY_IN("ReportCaptions", "Total Sales Return:"),
                         LANG_KEY_IN("ReportCaptions", "Total Net Sales:")};
    // Keeps each salesman's group together.
    layout.keepGroupTogether = true;
    buildTwoListLayout(layout);
}

// The queries take both the code range and the period.
void TDlgSalesmanSales::setParams()
{
    setRangeAndPeriod();
}

QString TDlgSalesmanSales::printRange() const
{
    // Builds the caption from the FPrintFrom–FPrintTo code range alone.
    return printRangeCaption({rangeText(CodeRange{FPrintFrom, FPrintTo})});
}
