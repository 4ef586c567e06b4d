/*
 * Opens each sales print dialog modally, owned by the entry window, through one template helper
 * that creates the dialog, runs it with the hourglass cursor and ignores its result. The invoice
 * command alone chooses between two dialog types, by the NewFormat setting.
 */
#include "sales/DocumentPrinting.h"

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/ui/ModalRunner.h"
#include "sales/TDlgDNote.h"
#include "sales/TDlgInvoice.h"
#include "sales/TDlgNewInvoice.h"
#include "sales/TDlgSalesReturn.h"
#include "sales/TdlgArPayVoucher.h"

#include <memory>

namespace sales {

namespace {

// The dialog is created inside the runner's factory, so its lifetime is the runner's; the empty
// result handler means nothing follows Print, Preview or Cancel.
template <class Dialog>
void showPrintDialog(QWidget *owner, const reports::ReportContext &context)
{
    // The print dialogs use the standard hourglass, not the program's busy cursor.
    ui::runModalWindow([&] { return std::make_unique<Dialog>(context, owner); }, [](Dialog &, int) {},
                       ui::crHourGlass);
}

} // namespace

void PrintInvoice(QWidget *owner, const reports::ReportContext &context)
{
    if (NewFormat)
        showPrintDialog<TDlgNewInvoice>(owner, context);
    else
        showPrintDialog<TDlgInvoice>(owner, context);
}

void PrintSalesReturn(QWidget *owner, const reports::ReportContext &context)
{
    showPrintDialog<TDlgSalesReturn>(owner, context);
}

void PrintDeliveryNote(QWidget *owner, const reports::ReportContext &context)
{
    showPrintDialog<TDlgDNote>(owner, context);
}

void PrintCustomerReceipt(QWidget *owner, const reports::ReportContext &context)
{
    showPrintDialog<TdlgArPayVoucher>(owner, context);
}

} // namespace sales
