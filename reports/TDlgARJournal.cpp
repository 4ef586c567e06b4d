#include "reports/TDlgARJournal.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

#include <QCheckBox>

using namespace report;
using namespace reports;

namespace {

ReportDialogSetup journalSetup(const ReportContext &context)
{
    ReportDialogSetup setup{QStringLiteral("DlgARJournal"), QStringLiteral("TDlgARJournal"), LANG_KEY_IN("TDlgARJournal", "Caption")};
    setup.lookupSource = &context.dataModule->dsClient;
    setup.lookupField = QStringLiteral("ClientCode");
    setup.lookupColumns = LANG_KEY_IN("ReportDialog", "ClientLookup.Columns");
    setup.period = true;
    setup.zeroCaption = LANG_KEY_IN("TDlgARJournal", "cbZero.Caption");
    return setup;
}

// Customers with a journal row in the period, or every customer of the range.
const QString activeCustomersSql = QStringLiteral(
    "select distinct \"ClientCode\" from \"ArJnl\""
    " where \"ClientCode\" between :PrintFrom and :PrintTo and \"JnlDate\" between :FromDate and :ToDate"
    " order by \"ClientCode\"");
const QString allCustomersSql = QStringLiteral(
    "select * from \"Client\" where \"ClientCode\" between :PrintFrom and :PrintTo order by \"ClientCode\"");

const QString journalSql = QStringLiteral(
    "select * from \"ArJnl\" where (\"ClientCode\" = :ClientCode) and (\"TotalDr\" <> 0 or \"TotalCr\" <> 0)"
    " and (\"JnlDate\" between :FromDate and :ToDate) order by \"JnlDate\", \"JnlNo\"");
const QString openingSql = QStringLiteral(
    "select sum(\"TotalDr\" - \"TotalCr\") as \"Opening\" from \"ArJnl\""
    " where (\"JnlDate\" < :FromDate) and \"ClientCode\" = :ClientCode");

double amountOf(const db::DataSet &dataSet, const char *field)
{
    return dataSet.field(QString::fromLatin1(field)).asFloat();
}

} // namespace

TDlgARJournal::TDlgARJournal(const ReportContext &context, QWidget *parent)
    : ReportDialog(context, journalSetup(context), parent),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    db::Database *database = &context.dataModule->dsOndrel;
    quClient.setDatabase(database);

    taClient.setDatabase(database);
    taClient.setTableName(QStringLiteral("client.DB"));
    taClient.setIndexFields(QStringLiteral("ClientCode"));
    taClient.setMaster(&quMaster, QStringLiteral("ClientCode"));

    quArJnl.setDatabase(database);
    declareTableFields(quArJnl, "ARJNL.DB");
    quArJnl.addField(QStringLiteral("CReason"), db::FieldKind::String, 30, db::FieldRole::Calculated);
    quArJnl.setSql(journalSql);
    quArJnl.setDataSource(&quMaster);
    quArJnl.onCalcFields = [this](db::DataSet &ds) { quArJnlCalcFields(ds); };

    quOpening.setDatabase(database);
    quOpening.addField(QStringLiteral("Opening"), db::FieldKind::Currency).currency = true;
    quOpening.addField(QStringLiteral("NetOpening"), db::FieldKind::Currency, 0, db::FieldRole::Calculated).currency =
        true;
    quOpening.setSql(openingSql);
    quOpening.setDataSource(&dsClient);
    quOpening.onCalcFields = [this](db::DataSet &ds) { quOpeningCalcFields(ds); };

    // Every customer of the master query prints, with or without a customer record or journal rows.
    ppBDEPipelineCustomer.master = &ppBDEPipelineMaster;
    ppBDEPipelineCustomer.skipWhenNoRecords = false;
    ppBDEPipelineArJnl.master = &ppBDEPipelineCustomer;
    ppBDEPipelineArJnl.skipWhenNoRecords = false;
    for (Pipeline *p : std::initializer_list<Pipeline *>{&ppBDEPipelineMaster, &ppBDEPipelineCustomer,
                                                         &ppBDEPipelineArJnl, &ppBDEPipelineOpening,
                                                         &ppBDEPipelineCompany})
        ppReport1.addPipeline(*p);
    buildReport();
}

TDlgARJournal::~TDlgARJournal()
{
    closeData();
}

void TDlgARJournal::buildReport()
{
    const double w = 203.2;
    const QRectF date{0, 0, 22, 5}, bill{24, 0, 34, 5}, jnl{60, 0, 34, 5};
    const QRectF debit{96, 0, 34, 5}, credit{132, 0, 34, 5}, balance{w - 35, 0, 35, 5};
    buildCommonLayout(ppReport1,
                      {ppBDEPipelineCompany.name(),
                       LANG_KEY_IN("ReportCaptions", "Account Receivable Journal Report"),
                       true,
                       {{LANG_KEY_IN("ReportCaptions", "Customer Code"), {0, 0, 30, 5}},
                        {LANG_KEY_IN("ReportCaptions", "Customer Name"), {32, 0, 100, 5}},
                        {LANG_KEY_IN("ReportCaptions", "Date"), date.translated(0, 5.5)},
                        {LANG_KEY_IN("ReportCaptions", "Bill No."), bill.translated(0, 5.5)},
                        {LANG_KEY_IN("ReportCaptions", "Jnl No."), jnl.translated(0, 5.5)},
                        {LANG_KEY_IN("ReportCaptions", "Debit"), debit.translated(0, 5.5), Qt::AlignRight},
                        {LANG_KEY_IN("ReportCaptions", "Credit"), credit.translated(0, 5.5), Qt::AlignRight},
                        {LANG_KEY_IN("ReportCaptions", "Balance"), balance.translated(0, 5.5), Qt::AlignRight}},
                       2});
    const QString master = ppBDEPipelineMaster.name();
    const QString journal = ppBDEPipelineArJnl.name();

    Section &main = ppReport1.main;
    main = Section();
    main.pipeline = journal;
    Group group(QStringLiteral("ppGroup1"), master, QStringLiteral("ClientCode"));
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 7);
    group.header.addDBText(QStringLiteral("ppDBTextClientCode"), {0, 1, 30, 5}, master, QStringLiteral("ClientCode"))
        .font.bold = true;
    group.header.addDBText(QStringLiteral("ppDBTextEName"), {32, 1, 100, 5}, ppBDEPipelineCustomer.name(),
                           QStringLiteral("EName"));
    group.header
        .addDBText(QStringLiteral("ppDBTextNetOpening"), balance.translated(0, 1), ppBDEPipelineOpening.name(),
                   QStringLiteral("NetOpening"), amountFormat)
        .alignment = Qt::AlignRight;

    main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    Band &detail = main.detail;
    detail.addDBText(QStringLiteral("ppDBTextJnlDate"), date, journal, QStringLiteral("JnlDate"));
    detail.addDBText(QStringLiteral("ppDBTextBillNo"), bill, journal, QStringLiteral("BillNo"));
    detail.addDBText(QStringLiteral("ppDBTextJnlNo"), jnl, journal, QStringLiteral("JnlNo"));
    for (auto [name, field, rect] : {std::tuple{"ppDBTextTotalDr", "TotalDr", debit},
                                     std::tuple{"ppDBTextTotalCr", "TotalCr", credit}}) {
        auto &text = detail.addDBText(QString::fromLatin1(name), rect, journal, QString::fromLatin1(field), amountFormat);
        text.blankWhenZero = true;
        text.alignment = Qt::AlignRight;
    }
    auto &running = detail.add<Variable>(QStringLiteral("ppBalance"), balance);
    running.type = VariableType::Currency;
    running.displayFormat = amountFormat;
    running.alignment = Qt::AlignRight;
    running.calcOn = Timing::Traversal;
    running.calcPipeline = journal;
    running.resetOn = Timing::Traversal;
    running.resetPipeline = master;

    auto addSums = [&](Band &band, const QString &prefix, const QString &resetGroup) {
        band.add<Shape>(prefix + QStringLiteral("Line"), {debit.left(), 0.5, credit.right() - debit.left(), 0}).form =
            Shape::Form::HorizontalLine;
        for (auto [field, rect] : {std::pair{"TotalDr", debit}, std::pair{"TotalCr", credit}}) {
            auto &sum = band.add<DBCalc>(prefix + QLatin1String(field), rect.translated(0, 1.5));
            sum.pipeline = journal;
            sum.field = QString::fromLatin1(field);
            sum.resetGroup = resetGroup;
            sum.displayFormat = amountFormat;
            sum.alignment = Qt::AlignRight;
        }
    };
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 8);
    addCaption(group.footer, QStringLiteral("ppLabelTotal"), {jnl.left(), 1.5, 34, 5}, LANG_KEY_IN("ReportCaptions", "Total:"));
    addSums(group.footer, QStringLiteral("ppDBCalcGroup"), group.name);
    main.groups.push_back(std::move(group));

    main.summary = Band(QStringLiteral("ppSummaryBand1"), 9);
    addCaption(main.summary, QStringLiteral("ppLabelGrandTotal"), {jnl.left(), 1.5, 34, 5},
               LANG_KEY_IN("ReportCaptions", "Grand Total:"))
        .font.bold = true;
    addSums(main.summary, QStringLiteral("ppDBCalcReport"), QString());
    ppReport1.keepAsBuiltIn();
}

void TDlgARJournal::showDefaults()
{
    cbZero->setChecked(true);
}

void TDlgARJournal::openData()
{
    // Details first: closing the master would otherwise re-run them without their customer.
    quOpening.close();
    quArJnl.close();
    quClient.close();
    quClient.clearParams();
    const bool activeOnly = cbZero->isChecked();
    quClient.setSql(activeOnly ? activeCustomersSql : allCustomersSql);
    quClient.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quClient.setParam(QStringLiteral("PrintTo"), FPrintTo);
    if (activeOnly) {
        quClient.setParam(QStringLiteral("FromDate"), FFromDate);
        quClient.setParam(QStringLiteral("ToDate"), FToDate);
    }
    quClient.open();
    if (!taClient.active())
        taClient.open();

    quArJnl.setParam(QStringLiteral("FromDate"), FFromDate);
    quArJnl.setParam(QStringLiteral("ToDate"), FToDate);
    quArJnl.open();
    quOpening.setParam(QStringLiteral("FromDate"), FFromDate);
    quOpening.open();
}

void TDlgARJournal::bindReport()
{
    if (auto *balance = ppReport1.find<Variable>(QStringLiteral("ppBalance"))) {
        balance->onReset = [this](Variable &v) { ppBalanceReset(v); };
        balance->onCalc = [this](Variable &v) { ppBalanceCalc(v); };
    }
}

void TDlgARJournal::closeData()
{
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&quOpening, &quArJnl, &taClient, &quClient})
        ds->close();
}

void TDlgARJournal::quArJnlCalcFields(db::DataSet &dataSet)
{
    const QString type = dataSet.field(u"VoucherType").asString();
    QString reason;
    if (type == QLatin1String("In"))
        reason = lang::text(LANG_KEY("Invoice"));
    else if (type == QLatin1String("PM"))
        reason = lang::text(LANG_KEY("Payment"));
    dataSet.field(u"CReason").setString(reason);
}

void TDlgARJournal::quOpeningCalcFields(db::DataSet &dataSet)
{
    const money::Scaled opening = money::Scaled(taClient.active() && !taClient.isEmpty() ? amountOf(taClient, "OpeningBal") : 0)
                                  + money::Scaled(amountOf(dataSet, "Opening"));
    dataSet.field(u"NetOpening").setFloat(opening.toDouble());
}

void TDlgARJournal::ppBalanceReset(Variable &balance)
{
    balance.setCurrency(money::Scaled(quOpening.active() ? amountOf(quOpening, "NetOpening") : 0));
}

void TDlgARJournal::ppBalanceCalc(Variable &balance)
{
    balance.add(amountOf(quArJnl, "TotalDr") - amountOf(quArJnl, "TotalCr"));
}
