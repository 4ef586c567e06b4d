/*
 * Builds an editor for the single row of taSystemNo, with one bound edit for each entry of the
 * label and field table. It then moves to the first row and appends one if the table is empty. On
 * close, a new row is posted without asking. An edited row is posted or cancelled according to the
 * user's answer to the SaveRecord confirmation.
 */
#include "masters/TfmSystemNo.h"

#include "data/dmMData.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/MessageService.h"


namespace {

// Label component and field of each number shown, in two columns.
constexpr std::pair<const char*, const char*> numbers[] = {
    {"LabelGLVoucherNo", "GLVoucherNo"},         {"LabelPurchaseNo", "PurchaseNo"},
    {"LabelIncomeVoucherNo", "IncomeVoucherNo"}, {"LabelPurchaseReturnNo", "PurchaseReturnNo"},
    {"LabelExpenseVoucherNo", "ExpenseVoucherNo"}, {"LabelQuotationNo", "QuotationNo"},
    {"LabelARVoucherNo", "ARVoucherNo"},         {"LabelOrderNo", "OrderNo"},
    {"LabelAPVoucherNo", "APVoucherNo"},         {"LabelPurchaseOrderNo", "PurchaseOrderNo"},
    {"LabelInvoiceNo", "InvoiceNo"},             {"LabelDNNo", "DNNo"},
    {"LabelInvoiceReturnNo", "InvoiceReturnNo"}, {"LabelStockTransferNo", "StockTransferNo"},
};

}  // namespace

TfmSystemNo::TfmSystemNo(TdmMasterData& module, QWidget* owner)
    : CodeTableWindow(module, {"fmSystemNo", "TfmSystemNo", {&module.taSystemNo}, nullptr, true}, owner)
{
    // Pairs are taken in table order, so numberEdits follows that order too. Each edit is named
    // DBEdit plus the field, for example DBEditOrderNo, and is bound to the field of the same name
    // in dsSystemNo.
    for (auto [label, field] : numbers) {
        auto* edit = new ui::DBEdit(this);
        edit->setObjectName(QStringLiteral("DBEdit") + QLatin1String(field));
        edit->bind(&dm.dsSystemNo, QString::fromLatin1(field));
        addLabelled(label, edit);
        numberEdits.push_back(edit);
    }
    db::Table& row = dm.taSystemNo;
    row.first();
    // The appended row is left in insert state, and formClose posts it without asking.
    if (row.isEmpty())
        row.append();   // the data module fills in the first number of every series
}

bool TfmSystemNo::formClose(int)
{
    db::Table& row = dm.taSystemNo;
    if (row.state() == db::State::Insert) {
        row.post();
    } else if (row.state() == db::State::Edit) {
        if (ui::messages().show(ui::MessageKind::Confirmation, LANG_KEY("SaveRecord"), ui::MessageButtons::YesNo) ==
            ui::MessageAnswer::Yes)
            row.post();
        else
            row.cancel();
    }
    return true;
}
