/*
 * Describes the older invoice print dialog and leaves all the work to OlderDocumentPrintDialog.
 * The description covers the setup, the legacy invoice format, three template bases, the data
 * module's invoice and line tables, the client table with its key, the tables to open alongside,
 * and two computed fields that spell the balance in English and Chinese words.
 */
#include "sales/TDlgInvoice.h"

#include "data/AmountInWords.h"
#include "data/dmMData.h"
#include "documents/print/DocumentPrintLayout.h"


namespace {

// Unlike the newer dialogs, this setup has no designer caption (std::nullopt) and no owner
// function.
documents::OlderDocumentKind olderInvoiceKind(const reports::ReportContext &context)
{
    TdmMasterData &dm = *context.dataModule;
    documents::DocumentPrintSetup setup{QStringLiteral("DlgInvoice"),
                                        LANG_KEY_IN("TDlgNewInvoice", "Caption"),
                                        LANG_KEY_IN("TDlgNewInvoice", "LabelFrom.Caption"),
                                        LANG_KEY_IN("TDlgNewInvoice", "LabelTo.Caption"),
                                        LANG_KEY_IN("TDlgNewInvoice", "LabelFormat.Caption"),
                                        std::nullopt,
                                        &dm.dsInvoice,
                                        QStringLiteral("InvoiceNo"),
                                        LANG_KEY_IN("DocumentPrint", "InvoiceLookup.Columns")};
    // The tables the invoice posting uses, opened with the invoice when no window has it open.
    return {setup,
            report::LegacyFormat::Document::Invoice,
            {"Inv_P", "Inv_L", "UserInv"},
            &dm.taInvoice,
            &dm.taInvItem,
            "CLIENT.DB",
            "ClientCode",
            {&dm.taInvoice, &dm.taInvItem, &dm.taClient, &dm.ClientSearch, &dm.taTerms, &dm.taPayment, &dm.taStock,
             &dm.StockSearch, &dm.taStockJnl, &dm.taTax, &dm.taCompany, &dm.taSystemNo, &dm.taCurrency, &dm.taArJnl,
             &dm.taLastPrice},
            {{u"InvoiceBalanceWord", AmountInEnglishWords}, {u"InvoiceCBalanceWord", AmountInChineseWords}},
            documents::printCaption};
}

} // namespace

// Adds nothing of its own; everything comes from the kind built above.
TDlgInvoice::TDlgInvoice(const reports::ReportContext &context, QWidget *parent)
    : OlderDocumentPrintDialog(context, olderInvoiceKind(context), parent)
{
}
