/*
 * Holds the table of report dialogs and answers lookups on it. A constant array gives each
 * dialog's class name, function number and template base; reportDialogs hands it out and
 * findReportDialog searches it by name. A separate chain of name comparisons builds the opener of
 * each dialog class included here. Each name in the array has its own branch in that chain. The
 * opener copies the context, constructs the dialog with that context and the owner, and runs it
 * through ui::runModalWindow. Names are compared exactly and case-sensitively everywhere.
 */
#include "reports/ReportDialogTable.h"

#include "platform/ui/ModalRunner.h"
#include "reports/TDlgARJournal.h"
#include "reports/TDlgClientAging.h"
#include "reports/TDlgClientBalance.h"
#include "reports/TDlgClientOutStatement.h"
#include "reports/TDlgClientStatement.h"
#include "reports/TDlgClientUnpaid.h"
#include "reports/TDlgClientMonthlySales.h"
#include "reports/TDlgClientStockMSales.h"
#include "reports/TDlgInvoiceJnl.h"
#include "reports/TDlgStockClientMSales.h"
#include "reports/TDlgSalesmanCommission.h"
#include "reports/TDlgSalesmanSales.h"
#include "reports/TDlgStockMonthlySales.h"
#include "reports/TDlgStockPurchase.h"
#include "reports/TDlgStockVendorMPurchase.h"
#include "reports/TDlgVendorInvoiceDetail.h"
#include "reports/TDlgVendorMonthlyPurchase.h"
#include "reports/TDlgVendorStockMPurchase.h"
#include "reports/TDlgStockAdjustment.h"
#include "reports/TDlgStockBalance.h"
#include "reports/TDlgStockInformation.h"
#include "reports/TDlgStockJnl.h"
#include "reports/TDlgStockMove.h"
#include "reports/TDlgStockOutList.h"
#include "reports/TDlgStockPrice.h"
#include "reports/TDlgApJournal.h"
#include "reports/TDlgVendorBalance.h"
#include "reports/TDlgVendorInfo.h"
#include "reports/TDlgVendorUnpaid.h"
#include "reports/TDlgClientInformation.h"
#include "reports/TDlgClientLabel.h"
#include "reports/TDlgClientPayment.h"

#include <memory>

namespace reports {

namespace {

// Static storage: the span from reportDialogs and the pointers from findReportDialog point into
// this array and stay valid for the whole program. Its order is the order reportDialogs hands out.
// The chain in reportDialogOpener does not depend on this order. Each class name appears once, so
// a lookup never has two rows to choose between.
constexpr ReportDialogInfo dialogs[] = {
    {"TDlgARJournal", 40000, "ArJnl"},
    {"TDlgClientBalance", 41000, "CBal"},
    {"TDlgClientUnpaid", 42000, "ArUnpaid"},
    {"TDlgClientAging", 43000, "ArAging"},
    {"TDlgClientStatement", 44000, "Statemt"},
    {"TDlgClientOutStatement", 44500, "COState"},
    {"TDlgClientPayment", 45000, "CPaid"},
    {"TDlgClientInformation", 46000, "CInfo"},
    {"TDlgClientLabel", 47000, "CLabel"},
    {"TDlgApJournal", 50000, "ApJnl"},
    {"TDlgVendorBalance", 51000, "VBal"},
    {"TDlgVendorUnpaid", 52000, "VUnpaid"},
    {"TDlgVendorInfo", 53000, "VendorInfo"},
    {"TDlgStockJnl", 60000, "SJnl"},
    {"TDlgStockMove", 61000, "SMove"},
    {"TDlgStockAdjustment", 62000, "SAdj"},
    {"TDlgStockOutList", 63000, "SOut"},
    {"TDlgStockBalance", 64000, "SBal"},
    {"TDlgStockPrice", 65000, "SPrice"},
    {"TDlgStockInformation", 66000, "StockInfo"},
    {"TDlgInvoiceJnl", 70000, "SInvJnl"},
    {"TDlgStockMonthlySales", 71000, "SMSales"},
    {"TDlgClientMonthlySales", 72000, "CMSales"},
    {"TDlgClientStockMSales", 73000, "CSSales"},
    {"TDlgStockClientMSales", 74000, "SCSales"},
    {"TDlgSalesmanSales", 75000, "StSales"},
    {"TDlgSalesmanCommission", 76000, "StCOM"},
    {"TDlgVendorInvoiceDetail", 80000, "VInvJnl"},
    {"TDlgStockPurchase", 81000, "SMPur"},
    {"TDlgVendorMonthlyPurchase", 82000, "VMPur"},
    {"TDlgVendorStockMPurchase", 83000, "VSPur"},
    {"TDlgStockVendorMPurchase", 84000, "SVPur"},
};

// The returned opener captures the context by value. It can be stored and called after the
// caller's ReportContext is gone. Each call builds a fresh Dialog, so one opener can open the
// dialog any number of times.
template <class Dialog>
ReportDialogOpener openerOf(const ReportContext &context)
{
    return [context](QWidget *owner) {
        // The factory lambda captures by reference the opener's own copy of the context and the
        // owner argument. It is therefore only usable while this opener call is running, that is,
        // if runModalWindow invokes it before returning.
        ui::runModalWindow([&] { return std::make_unique<Dialog>(context, owner); });
    };
}

} // namespace

// The array converts to a span of its 32 entries without copying them.
std::span<const ReportDialogInfo> reportDialogs()
{
    return dialogs;
}

// A linear scan that returns the first row whose name equals the argument exactly. The comparison
// is against the Latin-1 name, so "tdlgarjournal" or a name with trailing spaces yields nullptr.
const ReportDialogInfo *findReportDialog(QStringView dialog)
{
    for (const ReportDialogInfo &info : dialogs)
        if (dialog == QLatin1StringView(info.dialog))
            return &info;
    return nullptr;
}

// Maps a class name to an opener for that class. A name matching no branch returns an empty
// std::function, which tests false; calling it would throw std::bad_function_call, so callers test
// it before use. The branch order differs from the array's but has no effect, since each name is
// tested once.
ReportDialogOpener reportDialogOpener(const QString &dialog, const ReportContext &context)
{
    if (dialog == QLatin1String("TDlgARJournal"))
        return openerOf<TDlgARJournal>(context);
    if (dialog == QLatin1String("TDlgClientBalance"))
        return openerOf<TDlgClientBalance>(context);
    if (dialog == QLatin1String("TDlgClientUnpaid"))
        return openerOf<TDlgClientUnpaid>(context);
    if (dialog == QLatin1String("TDlgClientAging"))
        return openerOf<TDlgClientAging>(context);
    if (dialog == QLatin1String("TDlgClientOutStatement"))
        return openerOf<TDlgClientOutStatement>(context);
    if (dialog == QLatin1String("TDlgClientStatement"))
        return openerOf<TDlgClientStatement>(context);
    if (dialog == QLatin1String("TDlgClientMonthlySales"))
        return openerOf<TDlgClientMonthlySales>(context);
    if (dialog == QLatin1String("TDlgStockMonthlySales"))
        return openerOf<TDlgStockMonthlySales>(context);
    if (dialog == QLatin1String("TDlgClientStockMSales"))
        return openerOf<TDlgClientStockMSales>(context);
    if (dialog == QLatin1String("TDlgStockClientMSales"))
        return openerOf<TDlgStockClientMSales>(context);
    if (dialog == QLatin1String("TDlgInvoiceJnl"))
        return openerOf<TDlgInvoiceJnl>(context);
    if (dialog == QLatin1String("TDlgSalesmanSales"))
        return openerOf<TDlgSalesmanSales>(context);
    if (dialog == QLatin1String("TDlgSalesmanCommission"))
        return openerOf<TDlgSalesmanCommission>(context);
    if (dialog == QLatin1String("TDlgVendorInvoiceDetail"))
        return openerOf<TDlgVendorInvoiceDetail>(context);
    if (dialog == QLatin1String("TDlgStockPurchase"))
        return openerOf<TDlgStockPurchase>(context);
    if (dialog == QLatin1String("TDlgVendorMonthlyPurchase"))
        return openerOf<TDlgVendorMonthlyPurchase>(context);
    if (dialog == QLatin1String("TDlgVendorStockMPurchase"))
        return openerOf<TDlgVendorStockMPurchase>(context);
    if (dialog == QLatin1String("TDlgStockVendorMPurchase"))
        return openerOf<TDlgStockVendorMPurchase>(context);
    if (dialog == QLatin1String("TDlgStockJnl"))
        return openerOf<TDlgStockJnl>(context);
    if (dialog == QLatin1String("TDlgStockMove"))
        return openerOf<TDlgStockMove>(context);
    if (dialog == QLatin1String("TDlgStockAdjustment"))
        return openerOf<TDlgStockAdjustment>(context);
    if (dialog == QLatin1String("TDlgStockOutList"))
        return openerOf<TDlgStockOutList>(context);
    if (dialog == QLatin1String("TDlgStockBalance"))
        return openerOf<TDlgStockBalance>(context);
    if (dialog == QLatin1String("TDlgStockPrice"))
        return openerOf<TDlgStockPrice>(context);
    if (dialog == QLatin1String("TDlgStockInformation"))
        return openerOf<TDlgStockInformation>(context);
    if (dialog == QLatin1String("TDlgApJournal"))
        return openerOf<TDlgApJournal>(context);
    if (dialog == QLatin1String("TDlgVendorBalance"))
        return openerOf<TDlgVendorBalance>(context);
    if (dialog == QLatin1String("TDlgVendorUnpaid"))
        return openerOf<TDlgVendorUnpaid>(context);
    if (dialog == QLatin1String("TDlgVendorInfo"))
        return openerOf<TDlgVendorInfo>(context);
    if (dialog == QLatin1String("TDlgClientInformation"))
        return openerOf<TDlgClientInformation>(context);
    if (dialog == QLatin1String("TDlgClientLabel"))
        return openerOf<TDlgClientLabel>(context);
    if (dialog == QLatin1String("TDlgClientPayment"))
        return openerOf<TDlgClientPayment>(context);
    return {};
}

} // namespace reports
