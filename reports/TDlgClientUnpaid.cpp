/*
 * Lists each customer's open items. customerOpenItems packs the customer table, code field,
 * open-item table and captions into an OpenItemParty, and the second constructor builds everything
 * from that value alone. quUnpay follows the current customer through dsClient and keeps only the
 * items still open. quUnpayCalcFields works out each item's Balance. The layout groups items by
 * party code, with totals for each party and a grand total.
 */
#include "reports/TDlgClientUnpaid.h"

#include "data/dmMData.h"
#include "platform/money/Scaled.h"
#include "platform/report/Component.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

using namespace report;
using namespace reports;

namespace reports {

OpenItemParty customerOpenItems(const ReportContext &context)
{
    ReportDialogSetup setup = customerRangeSetup(context, QStringLiteral("DlgClientUnpaid"),
                                                 QStringLiteral("TDlgClientUnpaid"),
                                                 LANG_KEY_IN("TDlgClientUnpaid", "Caption"));
    // The customer table is opened by the dialog only when it is not already open elsewhere.
    setup.opening = LookupOpening::WhenClosed;
    return {std::move(setup),
            QStringLiteral("client.DB"),
            QStringLiteral("ClientCode"),
            QStringLiteral("Arunpay"),
            "Arunpay.DB",
            LANG_KEY_IN("ReportCaptions", "Customer Outstanding Invoice Report"),
            LANG_KEY_IN("ReportCaptions", "Total Amount:")};
}

} // namespace reports

namespace {

// Open while the foreign amount net of both discounts and of the foreign payments is beyond 0.005
// either way; a null amount counts as 0.
QString openItemsSql(const OpenItemParty &party)
{
    // For example, ForeignItemTotal 100, DiscountAmount 2, DiscountAmount2 null and ForPaid 97.997
    // leave 0.003, so the item is not listed; with ForPaid 97 the net is 1 and it is listed.
    const QString net = QStringLiteral(
        "(coalesce(\"ForeignItemTotal\", 0) - coalesce(\"DiscountAmount\", 0) - coalesce(\"DiscountAmount2\", 0)"
        " - coalesce(\"ForPaid\", 0))");
    // The parameter takes the name of the code field, matching the field of the customer record
    // that dsClient presents.
    return QStringLiteral("select * from \"%1\" where \"%2\" = :%2 and (%3 > 0.005 or %3 < -0.005)"
                          " order by \"InvoiceDate\", \"InvoiceNo\"")
        .arg(party.openItemTable, party.codeField, net);
}

} // namespace

TDlgClientUnpaid::TDlgClientUnpaid(const ReportContext &context, QWidget *parent)
    : TDlgClientUnpaid(context, customerOpenItems(context), parent)
{
}

TDlgClientUnpaid::TDlgClientUnpaid(const ReportContext &context, OpenItemParty party, QWidget *parent)
    : ReportDialog(context, party.setup, parent),
      m_party(std::move(party)),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    db::Database *database = &context.dataModule->dsOndrel;
    taClient.setDatabase(database);
    taClient.setTableName(m_party.masterTable);
    taClient.setIndexFields(m_party.codeField);

    quUnpay.setDatabase(database);
    declareTableFields(quUnpay, m_party.openItemLayout);
    // Balance is a calculated currency field that is not read from the table; it is set row by row
    // in quUnpayCalcFields.
    quUnpay.addField(QStringLiteral("Balance"), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency = true;
    quUnpay.setSql(openItemsSql(m_party));
    quUnpay.setDataSource(&dsClient);
    quUnpay.onCalcFields = [this](db::DataSet &ds) { quUnpayCalcFields(ds); };

    // A party without open items is left out.
    ppBDEPipelineOutstandingInvoice.master = &ppBDEPipelineCustomer;
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineCustomer, &ppBDEPipelineOutstandingInvoice,
                                                         &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    buildReport();
}

TDlgClientUnpaid::~TDlgClientUnpaid()
{
    closeData();
}

void TDlgClientUnpaid::buildReport()
{
    const QRectF number{0, 0, 34, 5}, dated{36, 0, 24, 5}, due{62, 0, 24, 5};
    const QRectF total{92, 0, 34, 5}, paid{130, 0, 34, 5}, balance{168, 0, 35, 5};
    CommonLayout layout{ppBDEPipelineCompany.name(),
                                  m_party.title,
                                  true,
                                  {{LANG_KEY_IN("ReportCaptions", "Invoice No."), number},
                                   {LANG_KEY_IN("ReportCaptions", "Invoice Date"), dated},
                                   {LANG_KEY_IN("ReportCaptions", "Due Date"), due},
                                   {LANG_KEY_IN("ReportCaptions", "Invoice Total"), total, Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "Paid"), paid, Qt::AlignRight},
                                   {LANG_KEY_IN("ReportCaptions", "Balance"), balance, Qt::AlignRight}}};
    layout.footerCaption = m_party.pageFooterCaption;
    buildCommonLayout(ppReport1, layout);
    const QString party = ppBDEPipelineCustomer.name();
    const QString items = ppBDEPipelineOutstandingInvoice.name();

    Section &main = ppReport1.main;
    // main is replaced with an empty Section, so only the group and bands set below make up the
    // body.
    main = Section();
    main.pipeline = items;
    // The group breaks on the party code field of the party pipeline and is kept together on a
    // page.
    Group group(QStringLiteral("ppGroup1"), party, m_party.codeField);
    group.keepTogether = true;
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 12);
    Band &header = group.header;
    header.addDBText(QStringLiteral("ppDBTextCode"), {0, 1, 30, 5}, party, m_party.codeField).font.bold = true;
    header.addDBText(QStringLiteral("ppDBTextEName"), {32, 1, 70, 5}, party, QStringLiteral("EName")).font.bold = true;
    addCaption(header, QStringLiteral("ppLabelTel"), {110, 1, 30, 5}, LANG_KEY_IN("ReportCaptions", "Telephone No."));
    header.addDBText(QStringLiteral("ppDBTextTel1"), {142, 1, 61, 5}, party, QStringLiteral("Tel1"));
    addCaption(header, QStringLiteral("ppLabelContact"), {110, 6, 30, 5}, LANG_KEY_IN("ReportCaptions", "Contact Person"));
    header.addDBText(QStringLiteral("ppDBTextContact1"), {142, 6, 61, 5}, party, QStringLiteral("Contact1"));

    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    Band &detail = main.detail;
    detail.addDBText(QStringLiteral("ppDBTextInvoiceNo"), number, items, QStringLiteral("InvoiceNo"));
    detail.addDBText(QStringLiteral("ppDBTextInvoiceDate"), dated, items, QStringLiteral("InvoiceDate"));
    detail.addDBText(QStringLiteral("ppDBTextDueDate"), due, items, QStringLiteral("DueDate"));
    for (auto [field, rect] : {std::pair{"ItemTotal", total}, std::pair{"Paid", paid}, std::pair{"Balance", balance}})
        detail.addDBText(QStringLiteral("ppDBText") + QLatin1String(field), rect, items, QString::fromLatin1(field),
                         amountFormat)
            .alignment = Qt::AlignRight;

    // Puts a bold caption under the due-date column, with sums of item total, paid and balance.
    // The group footer passes its own group as the reset group; the summary passes an empty name.
    auto addTotals = [&](Band &band, const QString &prefix, const QString &resetGroup, const lang::Key &caption) {
        addCaption(band, prefix + QStringLiteral("Caption"), {due.left(), 1.5, 30, 5}, caption).font.bold = true;
        addSums(band, prefix, items, {{"ItemTotal", total}, {"Paid", paid}, {"Balance", balance}}, resetGroup);
    };
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 9);
    addTotals(group.footer, QStringLiteral("ppDBCalcGroup"), group.name, m_party.footerCaption);
    main.groups.push_back(std::move(group));
    main.summary = Band(QStringLiteral("ppSummaryBand1"), 9);
    addTotals(main.summary, QStringLiteral("ppDBCalcReport"), QString(), LANG_KEY_IN("ReportCaptions", "Grand Total:"));
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgClientUnpaid::openData()
{
    // The query is closed before the customer range is set and reopened after, so its rows follow
    // the ranged customer table.
    quUnpay.close();
    if (!taClient.active())
        taClient.open();
    setRunRange(taClient, {FPrintFrom}, {FPrintTo});
    quUnpay.open();
}

void TDlgClientUnpaid::closeData()
{
    quUnpay.close();
    taClient.close();
}

void TDlgClientUnpaid::quUnpayCalcFields(db::DataSet &dataSet)
{
    // ItemTotal and Paid are turned into money::Scaled before subtracting, and the result is
    // turned back to a double. For example, 100.10 less 40.05 stores 60.05.
    const money::Scaled balance =
        money::Scaled(dataSet.field(u"ItemTotal").asFloat()) - money::Scaled(dataSet.field(u"Paid").asFloat());
    dataSet.field(u"Balance").setFloat(balance.toDouble());
}
