#include "sales/TDlgInvoice.h"

#include "data/AmountInWords.h"
#include "data/dmMData.h"
#include "platform/report/designer/LegacyFormats.h"
#include "sales/DocumentPrintData.h"
#include "sales/DocumentPrintLayout.h"

using namespace sales;

namespace {

DocumentPrintSetup olderInvoiceSetup(const reports::ReportContext &context)
{
    DocumentPrintSetup setup{QStringLiteral("DlgInvoice"),
                             LANG_KEY_IN("TDlgNewInvoice", "Caption"),
                             LANG_KEY_IN("TDlgNewInvoice", "LabelFrom.Caption"),
                             LANG_KEY_IN("TDlgNewInvoice", "LabelTo.Caption"),
                             LANG_KEY_IN("TDlgNewInvoice", "LabelFormat.Caption"),
                             std::nullopt,
                             &context.dataModule->dsInvoice,
                             QStringLiteral("InvoiceNo"),
                             LANG_KEY_IN("DocumentPrint", "InvoiceLookup.Columns")};
    return setup;
}

const report::LegacyFormat &invoiceFormat(PrintFormat format)
{
    static const char *const bases[] = {"Inv_P", "Inv_L", "UserInv"};
    return *report::findLegacyFormat(QLatin1String(bases[int(format)]));
}

} // namespace

TDlgInvoice::TDlgInvoice(const reports::ReportContext &context, QWidget *parent)
    : DocumentPrintDialog(context, olderInvoiceSetup(context), parent),
      ppInvoice(QStringLiteral("taInvoice"), context.dataModule->taInvoice),
      ppInvItem(QStringLiteral("taInvItem"), context.dataModule->taInvItem),
      ppCompany(QStringLiteral("taCompany"), context.dataModule->taCompany)
{
    linkTables(&context.dataModule->dsOndrel,
               {{&taClient, "CLIENT.DB", "ClientCode", &context.dataModule->dsInvoice, "ClientCode"}});
    ppInvItem.master = &ppInvoice;
    ppInvItem.skipWhenNoRecords = false;
    for (report::Pipeline *p : std::initializer_list<report::Pipeline *>{&ppInvoice, &ppInvItem, &ppClient, &ppCompany})
        ppReport1.addPipeline(*p);
    openPostingTables();
}

TDlgInvoice::~TDlgInvoice()
{
    afterRun();
    closeData();
}

void TDlgInvoice::openPostingTables()
{
    TdmMasterData &dm = *context().dataModule;
    if (dm.taInvoice.active())
        return;
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{
             &dm.taInvoice, &dm.taInvItem, &dm.taClient, &dm.ClientSearch, &dm.taTerms, &dm.taPayment, &dm.taStock,
             &dm.StockSearch, &dm.taStockJnl, &dm.taTax, &dm.taCompany, &dm.taSystemNo, &dm.taCurrency, &dm.taArJnl,
             &dm.taLastPrice})
        if (!ds->active()) {
            ds->open();
            m_opened.push_back(ds);
        }
}

QString TDlgInvoice::templateName(const QString &languageText) const
{
    return report::legacyFileName(languageText, invoiceFormat(format()));
}

void TDlgInvoice::openData()
{
    TdmMasterData &dm = *context().dataModule;
    // The format's own built-in layout prints when its file is missing.
    static_cast<report::Layout &>(ppReport1) = report::legacyLayout(invoiceFormat(format()));
    ppReport1.translate = printCaption;
    ppReport1.keepAsBuiltIn();

    // The data module's invoice has no words of its balance: this dialog adds them for its runs.
    m_words.attach(dm.taInvoice,
                   {{u"InvoiceBalanceWord", AmountInEnglishWords}, {u"InvoiceCBalanceWord", AmountInChineseWords}});
    m_startInvoice = dm.taInvoice.isEmpty() ? QString() : dm.taInvoice.field(u"InvoiceNo").asString();
    dm.taInvoice.setRange({FPrintFrom}, {FPrintTo});
    m_ranged = true;
    if (!dm.taInvItem.active())
        dm.taInvItem.open();
    if (!taClient.active())
        taClient.open();
}

void TDlgInvoice::afterRun()
{
    TdmMasterData &dm = *context().dataModule;
    if (m_ranged) {
        m_ranged = false;
        m_words.detach();
        if (dm.taInvoice.active()) {
            dm.taInvoice.cancelRange();
            // The invoice window stays on the invoice it showed.
            if (!m_startInvoice.isEmpty())
                dm.taInvoice.findKey({m_startInvoice});
        }
    }
}

void TDlgInvoice::closeData()
{
    taClient.close();
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        (*it)->close();
    m_opened.clear();
}
