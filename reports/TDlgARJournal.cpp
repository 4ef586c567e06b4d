/*
 * Builds and feeds a party journal report. A master query picks the party codes, a party table
 * follows each code, a journal query lists that code's rows and an opening query gives the balance
 * brought forward. The constructor wires the data sets and pipelines and lays out the report once.
 * openData re-runs the queries for the chosen range, period and cbZero, and the ppBalance
 * variable's reset and calc handlers carry the running balance from the opening row through each
 * journal row. Every table, field, object name and caption comes from the JournalParty descriptor,
 * so the vendor dialog reuses this code.
 */
#include "reports/TDlgARJournal.h"

#include "data/dmMData.h"
#include "platform/lang/Translator.h"
#include "platform/report/Component.h"
#include "reports/CustomerBalance.h"
#include "reports/ReportData.h"
#include "reports/ReportLayout.h"

#include <QCheckBox>

using namespace report;
using namespace reports;

namespace reports {

JournalParty customerJournal(const ReportContext &context)
{
    ReportDialogSetup setup = customerRangeSetup(context, QStringLiteral("DlgARJournal"),
                                                 QStringLiteral("TDlgARJournal"),
                                                 LANG_KEY_IN("TDlgARJournal", "Caption"));
    // The period's dates reach the queries as FromDate and ToDate in openData.
    setup.period = true;
    setup.zeroCaption = LANG_KEY_IN("TDlgARJournal", "cbZero.Caption");
    // The braces follow JournalParty's member order, so openingSign stays 1 and footerCaption
    // stays empty for customers.
    return {std::move(setup),
            QStringLiteral("Client"),
            QStringLiteral("client.DB"),
            QStringLiteral("ClientCode"),
            QStringLiteral("ArJnl"),
            "ARJNL.DB",
            QStringLiteral("quClient"),
            QStringLiteral("taClient"),
            QStringLiteral("quArJnl"),
            QStringLiteral("ppBDEPipelineCustomer"),
            QStringLiteral("ppBDEPipelineArJnl"),
            LANG_KEY_IN("ReportCaptions", "Account Receivable Journal Report"),
            LANG_KEY_IN("ReportCaptions", "Customer Code"),
            LANG_KEY_IN("ReportCaptions", "Customer Name")};
}

} // namespace reports

namespace {

// Parties with a journal row in the period, or every party of the range.
QString activePartiesSql(const JournalParty &party)
{
    // The arguments fill %1 with the journal table and %2 with the code field. Only the distinct
    // code column is returned, and that is all the master pipeline reads.
    return QStringLiteral("select distinct \"%2\" from \"%1\""
                          " where \"%2\" between :PrintFrom and :PrintTo and \"JnlDate\" between :FromDate and :ToDate"
                          " order by \"%2\"")
        .arg(party.journalTable, party.codeField);
}
QString allPartiesSql(const JournalParty &party)
{
    // Both ends of the range are inclusive because of between.
    return QStringLiteral("select * from \"%1\" where \"%2\" between :PrintFrom and :PrintTo order by \"%2\"")
        .arg(party.masterTable, party.codeField);
}

} // namespace

TDlgARJournal::TDlgARJournal(const ReportContext &context, QWidget *parent)
    : TDlgARJournal(context, customerJournal(context), parent)
{
}

TDlgARJournal::TDlgARJournal(const ReportContext &context, JournalParty party, QWidget *parent)
    : ReportDialog(context, party.setup, parent),
      m_party(std::move(party)),
      ppBDEPipelineCompany(QStringLiteral("ppBDEPipelineCompany"), context.dataModule->taCompany)
{
    db::Database *database = &context.dataModule->dsOndrel;
    quClient.setDatabase(database);

    taClient.setDatabase(database);
    // The party table is indexed on the code field and follows quMaster, so each master code
    // positions its party record. A code with no party record still prints its group.
    taClient.setTableName(m_party.masterLayout);
    taClient.setIndexFields(m_party.codeField);
    taClient.setMaster(&quMaster, m_party.codeField);

    quArJnl.setDatabase(database);
    declareTableFields(quArJnl, m_party.journalLayout);
    quArJnl.addField(QStringLiteral("CReason"), db::FieldKind::String, 30, db::FieldRole::Calculated);
    // Rows are ordered by date, then journal number. Because the query hangs off quMaster,
    // openData closes it before the master.
    quArJnl.setSql(customerJournalSql(QStringLiteral("\"JnlDate\", \"JnlNo\""), m_party.journalTable, m_party.codeField));
    quArJnl.setDataSource(&quMaster);
    quArJnl.onCalcFields = [this](db::DataSet &ds) { quArJnlCalcFields(ds); };

    // The opening query runs against the party table's source, and its calculated NetOpening is
    // read in quOpeningCalcFields.
    setUpOpeningQuery(quOpening, database, &dsClient, m_party.journalTable, m_party.codeField);
    quOpening.onCalcFields = [this](db::DataSet &ds) { quOpeningCalcFields(ds); };

    // Every party of the master query prints, with or without a party record or journal rows.
    ppBDEPipelineCustomer.master = &ppBDEPipelineMaster;
    ppBDEPipelineCustomer.skipWhenNoRecords = false;
    ppBDEPipelineArJnl.master = &ppBDEPipelineCustomer;
    ppBDEPipelineArJnl.skipWhenNoRecords = false;
    // The report reads only pipelines registered here, and the company pipeline is among them for
    // the page header.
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
    // The balance column ends flush at the width w, starting 35 to its left.
    const QRectF debit{96, 0, 34, 5}, credit{132, 0, 34, 5}, balance{w - 35, 0, 35, 5};
    // The code and name captions form the first row. The detail column captions sit 5.5 below them
    // on a second row, aligned with the detail band's rects.
    CommonLayout layout{ppBDEPipelineCompany.name(),
                       m_party.title,
                       true,
                       {{m_party.codeCaption, {0, 0, 30, 5}},
                        {m_party.nameCaption, {32, 0, 100, 5}},
                        {LANG_KEY_IN("ReportCaptions", "Date"), date.translated(0, 5.5)},
                        {LANG_KEY_IN("ReportCaptions", "Bill No."), bill.translated(0, 5.5)},
                        {LANG_KEY_IN("ReportCaptions", "Jnl No."), jnl.translated(0, 5.5)},
                        {LANG_KEY_IN("ReportCaptions", "Debit"), debit.translated(0, 5.5), Qt::AlignRight},
                        {LANG_KEY_IN("ReportCaptions", "Credit"), credit.translated(0, 5.5), Qt::AlignRight},
                        {LANG_KEY_IN("ReportCaptions", "Balance"), balance.translated(0, 5.5), Qt::AlignRight}},
                       2};
    layout.footerCaption = m_party.footerCaption;
    buildCommonLayout(ppReport1, layout);
    const QString master = ppBDEPipelineMaster.name();
    const QString journal = ppBDEPipelineArJnl.name();

    Section &main = ppReport1.main;
    // The main section starts empty, so it holds only the group and bands built below.
    main = Section();
    main.pipeline = journal;
    // The group breaks on the master pipeline's code field, so one header, detail run and footer
    // print per party.
    Group group(QStringLiteral("ppGroup1"), master, m_party.codeField);
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 7);
    group.header.addDBText(QStringLiteral("ppDBText") + m_party.codeField, {0, 1, 30, 5}, master, m_party.codeField)
        .font.bold = true;
    group.header.addDBText(QStringLiteral("ppDBTextEName"), {32, 1, 100, 5}, ppBDEPipelineCustomer.name(),
                           QStringLiteral("EName"));
    // The brought-forward balance sits in the balance column, 1 below the top of the header band.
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
        // A journal row usually has only a debit or only a credit, so the other column stays blank
        // instead of showing 0.
        text.blankWhenZero = true;
        text.alignment = Qt::AlignRight;
    }
    addRunningBalance(detail, balance, journal, master);

    auto addSums = [&](Band &band, const QString &prefix, const QString &resetGroup) {
        // Each call sums TotalDr under the debit column and TotalCr under the credit column. With
        // a group name the sums reset per party; with an empty name they run over the whole
        // report.
        reports::addSums(band, prefix, journal, {{"TotalDr", debit}, {"TotalCr", credit}}, resetGroup);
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
    fitToDefaultPaper(ppReport1);
    ppReport1.keepAsBuiltIn();
}

void TDlgARJournal::showDefaults()
{
    // By default only parties with journal rows in the period are listed.
    cbZero->setChecked(true);
}

void TDlgARJournal::openData()
{
    // Details first: closing the master would otherwise re-run them without their customer.
    quOpening.close();
    quArJnl.close();
    quClient.close();
    // The master query switches between two SQL texts with different parameters, so the old
    // parameters are cleared. FromDate and ToDate exist only in the active-only form.
    quClient.clearParams();
    const bool activeOnly = cbZero->isChecked();
    quClient.setSql(activeOnly ? activePartiesSql(m_party) : allPartiesSql(m_party));
    quClient.setParam(QStringLiteral("PrintFrom"), FPrintFrom);
    quClient.setParam(QStringLiteral("PrintTo"), FPrintTo);
    if (activeOnly) {
        quClient.setParam(QStringLiteral("FromDate"), FFromDate);
        quClient.setParam(QStringLiteral("ToDate"), FToDate);
    }
    quClient.open();
    // The party table is opened once and left open across prints.
    if (!taClient.active())
        taClient.open();

    quArJnl.setParam(QStringLiteral("FromDate"), FFromDate);
    quArJnl.setParam(QStringLiteral("ToDate"), FToDate);
    quArJnl.open();
    // The opening query gets only the From date: it gives the balance brought forward to that
    // date.
    quOpening.setParam(QStringLiteral("FromDate"), FFromDate);
    quOpening.open();
}

void TDlgARJournal::bindReport()
{
    // If the report has no variable named ppBalance, no handlers are attached and the balance is
    // not computed.
    if (auto *balance = ppReport1.find<Variable>(QStringLiteral("ppBalance"))) {
        balance->onReset = [this](Variable &v) { ppBalanceReset(v); };
        balance->onCalc = [this](Variable &v) { ppBalanceCalc(v); };
    }
}

void TDlgARJournal::closeData()
{
    // Details close before their masters, in the same order that openData uses.
    for (db::DataSet *ds : std::initializer_list<db::DataSet *>{&quOpening, &quArJnl, &taClient, &quClient})
        ds->close();
}

void TDlgARJournal::quArJnlCalcFields(db::DataSet &dataSet)
{
    // CReason is the text shown for the row's VoucherType.
    dataSet.field(u"CReason").setString(journalReason(dataSet.field(u"VoucherType").asString(), false));
}

void TDlgARJournal::quOpeningCalcFields(db::DataSet &dataSet)
{
    // openingSign is 1 for customers and -1 for vendors, following NetOpening := Opening +
    // openingSign * OpeningBal.
    calcNetOpening(dataSet, taClient, m_party.openingSign);
}

void TDlgARJournal::ppBalanceReset(Variable &balance)
{
    // Each party's running balance starts from its opening row.
    resetRunningBalance(balance, quOpening);
}

void TDlgARJournal::ppBalanceCalc(Variable &balance)
{
    // Each journal row moves the running balance by its own debit and credit.
    addJournalRow(balance, quArJnl);
}
