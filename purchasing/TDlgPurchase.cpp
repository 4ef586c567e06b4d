/*
 * Configures the older vendor invoice print dialog. olderPurchaseKind gathers from the data module
 * the invoice tables and search dataset, the report file names, the vendor lookup, the printed
 * tables and the BalanceWord function. The constructor hands that description to the generic
 * older-document print dialog.
 */
#include "purchasing/TDlgPurchase.h"

#include "data/AmountInWords.h"
#include "data/dmMData.h"
#include "purchasing/PurchaseDocumentPrintDialog.h"


namespace {

documents::OlderDocumentKind olderPurchaseKind(const reports::ReportContext &context)
{
    TdmMasterData &dm = *context.dataModule;
    documents::DocumentPrintSetup setup{QStringLiteral("DlgPurchase"),
                                        LANG_KEY_IN("TDlgNewPurchase", "Caption"),
                                        LANG_KEY_IN("TDlgNewPurchase", "LabelFrom.Caption"),
                                        LANG_KEY_IN("TDlgNewPurchase", "LabelTo.Caption"),
                                        LANG_KEY_IN("TDlgNewPurchase", "LabelFormat.Caption"),
                                        std::nullopt,
                                        &dm.dsPurchase,
                                        QStringLiteral("InvoiceNo"),
                                        LANG_KEY_IN("TDlgNewPurchase", "Lookup.Columns")};
    // An empty To is filled to this length when the key range is built, so the range covers every
    // invoice number up to twenty characters.
    setup.emptyToLength = 20;
    return {setup,
            report::LegacyFormat::Document::Purchase,
            {"Pur_P", "Pur_L", "UserPur"},
            &dm.taPurchase,
            &dm.taPurItem,
            "VENDOR.DB",
            "VendorCode",
            {&dm.taPurchase, &dm.taPurItem, &dm.taCompany},
            {{u"BalanceWord", AmountInEnglishWords}},
            purchasing::purchasePrintCaption};
}

} // namespace

TDlgPurchase::TDlgPurchase(const reports::ReportContext &context, QWidget *parent)
    : OlderDocumentPrintDialog(context, olderPurchaseKind(context), parent)
{
}
