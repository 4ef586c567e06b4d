#include "purchasing/TDlgPurchase.h"

#include "data/AmountInWords.h"
#include "data/dmMData.h"
#include "platform/report/designer/LegacyFormats.h"
#include "purchasing/PurchaseDocumentPrintDialog.h"
#include "sales/DocumentPrintData.h"

using namespace sales;

namespace {

DocumentPrintSetup olderPurchaseSetup(const reports::ReportContext &context)
{
    DocumentPrintSetup setup{QStringLiteral("DlgPurchase"),
                             LANG_KEY_IN("TDlgNewPurchase", "Caption"),
                             LANG_KEY_IN("TDlgNewPurchase", "LabelFrom.Caption"),
                             LANG_KEY_IN("TDlgNewPurchase", "LabelTo.Caption"),
                             LANG_KEY_IN("TDlgNewPurchase", "LabelFormat.Caption"),
                             std::nullopt,
                             &context.dataModule->dsPurchase,
                             QStringLiteral("InvoiceNo"),
                             LANG_KEY_IN("TDlgNewPurchase", "Lookup.Columns")};
    setup.emptyToLength = 20;
    return setup;
}

const report::LegacyFormat &purchaseFormat(PrintFormat format)
{
    static const char *const bases[] = {"Pur_P", "Pur_L", "UserPur"};
    return *report::findLegacyFormat(QLatin1String(bases[int(format)]));
}

} // namespace

TDlgPurchase::TDlgPurchase(const reports::ReportContext &context, QWidget *parent)
    : DocumentPrintDialog(context, olderPurchaseSetup(context), parent),
      ppPurchase(QStringLiteral("taPurchase"), context.dataModule->taPurchase),
      ppPurItem(QStringLiteral("taPurItem"), context.dataModule->taPurItem),
      ppCompany(QStringLiteral("taCompany"), context.dataModule->taCompany)
{
    TdmMasterData &dm = *context.dataModule;
    linkTables(&dm.dsOndrel, {{&taVendor, "VENDOR.DB", "VendorCode", &dm.dsPurchase, "VendorCode"}});
    ppPurItem.master = &ppPurchase;
    ppPurItem.skipWhenNoRecords = false;
    for (report::Pipeline *p : std::initializer_list<report::Pipeline *>{&ppPurchase, &ppPurItem, &ppVendor, &ppCompany})
        ppReport1.addPipeline(*p);
    // The vendor invoice table is opened (and closed again) only when no window has it open.
    if (!dm.taPurchase.active())
        for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&dm.taPurchase, &dm.taPurItem, &dm.taCompany})
            if (!ds->active()) {
                ds->open();
                m_opened.push_back(ds);
            }
}

TDlgPurchase::~TDlgPurchase()
{
    afterRun();
    closeData();
}

QString TDlgPurchase::templateName(const QString &languageText) const
{
    return report::legacyFileName(languageText, purchaseFormat(format()));
}

void TDlgPurchase::openData()
{
    TdmMasterData &dm = *context().dataModule;
    // The format's own built-in layout prints when its file is missing.
    static_cast<report::Layout &>(ppReport1) = report::legacyLayout(purchaseFormat(format()));
    ppReport1.translate = purchasing::purchasePrintCaption;
    ppReport1.keepAsBuiltIn();
    // The vendor invoice's balance in words, which the layouts print.
    m_words.attach(dm.taPurchase, {{u"BalanceWord", AmountInEnglishWords}});
    m_startInvoice = dm.taPurchase.isEmpty() ? QString() : dm.taPurchase.field(u"InvoiceNo").asString();
    dm.taPurchase.setRange({FPrintFrom}, {FPrintTo});
    m_ranged = true;
    if (!dm.taPurItem.active())
        dm.taPurItem.open();
    if (!taVendor.active())
        taVendor.open();
}

void TDlgPurchase::afterRun()
{
    TdmMasterData &dm = *context().dataModule;
    if (!m_ranged)
        return;
    m_ranged = false;
    m_words.detach();
    if (dm.taPurchase.active()) {
        dm.taPurchase.cancelRange();
        // The vendor invoice window stays on the invoice it showed.
        if (!m_startInvoice.isEmpty())
            dm.taPurchase.findKey({m_startInvoice});
    }
}

void TDlgPurchase::closeData()
{
    taVendor.close();
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        (*it)->close();
    m_opened.clear();
}
