// The print commands of the sales entry windows (F10, and Yes to the print question after a save): each
// opens its print dialog owned by the entry window, modally, and releases it after it closes. The
// invoice takes the newer dialog when the settings entry New Format is "Yes", else the older one.
#pragma once

#include "reports/ReportDialogTable.h"

class QWidget;

namespace sales {

void PrintInvoice(QWidget *owner, const reports::ReportContext &context);
void PrintSalesReturn(QWidget *owner, const reports::ReportContext &context);
void PrintDeliveryNote(QWidget *owner, const reports::ReportContext &context);
void PrintCustomerReceipt(QWidget *owner, const reports::ReportContext &context);

} // namespace sales
