/*
 * Builds the fixtures the report tests share: addFrame puts a title and page-number frame on a
 * report, matchesGolden hands a page model to the golden-file comparison, and textsOnPage and
 * topsOnPage pick one component's items out of one page. SampleJournal fills four memory pipelines
 * and ties the journal and opening pipelines to the customer pipeline on ClientCode. It registers
 * all four with its report, then calls build for the layout and bind for the code handlers. bind
 * must come after build, since it looks components up by name, and tests call it again after a
 * template replaces the layout.
 */
#include "ReportTestSupport.h"

#include "tests/support/GoldenFile.h"

namespace reporttest {

using namespace report;

void addFrame(Report &report, const QString &title)
{
    report.page.documentName = title;
    // A fixed print time keeps anything that shows it identical from run to run, as golden
    // comparisons need.
    report.printDateTime = QDateTime(QDate(2026, 3, 31), QTime(9, 30, 0));
    report.pageHeader.name = QStringLiteral("ppHeaderBand1");
    report.pageHeader.height = 12;
    report.pageHeader.addLabel(QStringLiteral("ppLabelTitle"), {0, 0, 120, 6}, title);
    report.pageFooter.name = QStringLiteral("ppFooterBand1");
    report.pageFooter.height = 6;
    report.pageFooter.addLabel(QStringLiteral("ppLabelPage"), {150, 0, 15, 5}, QStringLiteral("Page:"));
    auto &number = report.pageFooter.add<SystemVariable>(QStringLiteral("ppSystemVariablePage"), {166, 0, 20, 5});
    number.what = SystemVariable::What::PageNumber;
}

::testing::AssertionResult matchesGolden(const PageModel &model, const QString &name)
{
    // TOLVANE_SOURCE_DIR must expand to a string literal, since it is joined to the folder by
    // literal concatenation; golden files are read from the source tree.
    return testsupport::matchesGoldenFile(model, QStringLiteral(TOLVANE_SOURCE_DIR "/tests/platform/report/golden"),
                                          name);
}

// Keeps only Text items whose component has the given name, in the page's item order; other item
// kinds are skipped, and an absent component gives an empty list. The page index is 0-based.
QStringList textsOnPage(const PageModel &model, int page, const QString &component)
{
    QStringList result;
    for (const PageItem &item : model.page(page).items)
        if (model.name(item.component) == component && item.kind == PageItem::Kind::Text)
            result.push_back(item.text);
    return result;
}

// Unlike textsOnPage, takes every item kind of the component, so a component with a shape and a
// text yields both tops.
std::vector<double> topsOnPage(const PageModel &model, int page, const QString &component)
{
    std::vector<double> result;
    for (const PageItem &item : model.page(page).items)
        if (model.name(item.component) == component)
            result.push_back(item.y);
    return result;
}

} // namespace reporttest

namespace reporttest {

// B002 has no journal rows and C003 only one; the openings cover a positive, a zero and a negative
// amount.
SampleJournal::SampleJournal()
    : customers(QStringLiteral("ppBDEPipelineCustomer"), {"ClientCode", "EName"},
                {{"A001", "Alder Trading Ltd"}, {"B002", "Birch Co"}, {"C003", QStringLiteral("長江貿易公司")}}),
      journal(QStringLiteral("ppBDEPipelineArJnl"), {"ClientCode", "JnlDate", "BillNo", "TotalDr", "TotalCr"}),
      opening(QStringLiteral("ppBDEPipelineOpening"), {"ClientCode", "NetOpening"},
              {{"A001", 1200.0}, {"B002", 0.0}, {"C003", -50.25}}),
      company(QStringLiteral("ppBDEPipelineCompany"), {"EName", "CurCode"}, {{"Tolvane Sample Trading", "HKD"}})
{
    const QDate start(2026, 3, 1);
    // Sixty A001 invoices dated 1 to 28 March (i % 28 cycles), numbered INV1000 to INV1059, with
    // debits 100 to 159, which sum to 7770.
    for (int i = 0; i < 60; ++i)
        journal.addRow({"A001", start.addDays(i % 28), QStringLiteral("INV%1").arg(1000 + i), 100.0 + i, 0.0});
    // A payment on 29 March; with an opening of 1200, A001 ends at 1200 + 7770 - 1500.5 = 7469.5,
    // and C003 at -50.25 + 88.8 = 38.55.
    journal.addRow({"A001", start.addDays(28), "PM2001", 0.0, 1500.5});
    journal.addRow({"C003", start.addDays(3), "INV2001", 88.8, 0.0});
    journal.followMaster(&customers, QStringLiteral("ClientCode"), QStringLiteral("ClientCode"));
    journal.master = &customers;
    // B002 has no journal rows, so this setting decides what the run does for that customer.
    journal.skipWhenNoRecords = false;
    opening.followMaster(&customers, QStringLiteral("ClientCode"), QStringLiteral("ClientCode"));
    // The pipelines are members declared before report, so report is destroyed first and never
    // outlives them; keep that declaration order.
    for (report::Pipeline *p : std::initializer_list<report::Pipeline *>{&customers, &journal, &opening, &company})
        report.addPipeline(*p);
    build();
    bind();
}

void SampleJournal::build()
{
    using namespace report;
    // Positive and negative patterns in the usual semicolon-separated form; C003's opening of
    // -50.25 is the negative case.
    const QString money = QStringLiteral("#,0.00;(#,0.00)");
    report.page = PageSetup::letter();
    report.page.documentName = QStringLiteral("Account Receivable Journal Report");
    report.printDateTime = QDateTime(QDate(2026, 3, 31), QTime(17, 45, 10));
    report.pageStyle.add<Shape>(QStringLiteral("shpFrame"), {0, 0, 203.2, 266.7});
    Band &header = report.pageHeader;
    header = Band(QStringLiteral("ppHeaderBand1"), 30);
    header.addDBText(QStringLiteral("txtCompany"), {2, 2, 120, 6}, company.name(), QStringLiteral("EName"))
        .font.pointSize = 12;
    auto &title = header.addLabel(QStringLiteral("ppLabelTitle"), {2, 9, 150, 6},
                                  QStringLiteral("Account Receivable Journal Report"));
    title.font.bold = true;
    header.addLabel(QStringLiteral("lblRange"), {2, 16, 25, 5}, QStringLiteral("Print Range:"));
    // Left empty here; bind sets the text, so a loaded template that keeps this label shows it
    // too.
    header.addLabel(QStringLiteral("ppLabelPrintRange"), {28, 16, 100, 5}, QString()).translate = false;
    header.addLabel(QStringLiteral("lblCurrency"), {140, 16, 20, 5}, QStringLiteral("Currency:"));
    header.addDBText(QStringLiteral("txtCurCode"), {161, 16, 20, 5}, company.name(), QStringLiteral("CurCode"));
    const char *captions[] = {"Date", "Bill No.", "Debit", "Credit", "Balance"};
    const double xs[] = {2, 30, 100, 135, 168};
    for (int i = 0; i < 5; ++i) {
        auto &caption = header.addLabel(QStringLiteral("lblCol%1").arg(i), {xs[i], 23, 30, 5},
                                        QString::fromLatin1(captions[i]));
        caption.font.bold = true;
        // Debit, Credit and Balance captions are right-aligned to sit over the right-aligned
        // amounts at the same x below.
        if (i >= 2)
            caption.alignment = Qt::AlignRight;
    }
    header.add<Shape>(QStringLiteral("lineCaptions"), {0, 29, 203.2, 0}).form = Shape::Form::HorizontalLine;

    Band &footer = report.pageFooter;
    footer = Band(QStringLiteral("ppFooterBand1"), 8);
    footer.addLabel(QStringLiteral("lblPrinted"), {2, 1, 22, 5}, QStringLiteral("Printed at:"));
    footer.add<SystemVariable>(QStringLiteral("ppSystemVariableDate"), {25, 1, 50, 5}).what =
        SystemVariable::What::PrintDateTime;
    footer.addLabel(QStringLiteral("lblPage"), {160, 1, 15, 5}, QStringLiteral("Page:"));
    footer.add<SystemVariable>(QStringLiteral("ppSystemVariablePage"), {176, 1, 20, 5});

    // A fresh section, so build replaces whatever main held before.
    report.main = Section();
    report.main.pipeline = journal.name();
    Group group(QStringLiteral("ppGroup1"), customers.name(), QStringLiteral("ClientCode"));
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 7);
    group.header.addDBText(QStringLiteral("txtClientCode"), {2, 1, 25, 5}, customers.name(),
                           QStringLiteral("ClientCode"));
    group.header.addDBText(QStringLiteral("txtEName"), {30, 1, 80, 5}, customers.name(), QStringLiteral("EName"));
    group.header.addDBText(QStringLiteral("txtNetOpening"), {168, 1, 33, 5}, opening.name(),
                           QStringLiteral("NetOpening"), money)
        .alignment = Qt::AlignRight;
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 8);
    for (const char *field : {"TotalDr", "TotalCr"}) {
        // "TotalDr"[5] is 'D' and "TotalCr"[5] is 'C', so the debit sum lands at x 100 and the
        // credit sum at 135, under their captions.
        auto &sum = group.footer.add<DBCalc>(QStringLiteral("sum%1").arg(QLatin1String(field)),
                                             {field[5] == 'D' ? 100.0 : 135.0, 1, 30, 5});
        sum.pipeline = journal.name();
        sum.field = QString::fromLatin1(field);
        // group.name is read here, before the group is moved into the section's groups below.
        sum.resetGroup = group.name;
        sum.displayFormat = money;
        sum.alignment = Qt::AlignRight;
    }
    report.main.groups.push_back(std::move(group));
    Band &detail = report.main.detail;
    detail = Band(QStringLiteral("ppDetailBand1"), 5);
    detail.addDBText(QStringLiteral("txtJnlDate"), {2, 0, 25, 5}, journal.name(), QStringLiteral("JnlDate"));
    detail.addDBText(QStringLiteral("txtBillNo"), {30, 0, 40, 5}, journal.name(), QStringLiteral("BillNo"));
    for (const char *field : {"TotalDr", "TotalCr"}) {
        auto &text = detail.addDBText(QStringLiteral("txt%1").arg(QLatin1String(field)),
                                      {field[5] == 'D' ? 100.0 : 135.0, 0, 30, 5}, journal.name(),
                                      QString::fromLatin1(field), money);
        // Invoices carry a zero credit and the payment a zero debit; those cells print nothing.
        text.blankWhenZero = true;
        text.alignment = Qt::AlignRight;
    }
    auto &balance = detail.add<Variable>(QStringLiteral("ppBalance"), {168, 0, 33, 5});
    balance.displayFormat = money;
    balance.alignment = Qt::AlignRight;
    balance.calcPipeline = journal.name();
    // Reset follows the customer pipeline's traversal and calculation the journal's; the reset and
    // calc code itself is attached in bind.
    balance.resetOn = Timing::Traversal;
    balance.resetPipeline = customers.name();
    Band &summary = report.main.summary;
    summary = Band(QStringLiteral("ppSummaryBand1"), 8);
    summary.addLabel(QStringLiteral("lblGrand"), {30, 1, 40, 5}, QStringLiteral("Grand Total:"));
    // No resetGroup here, unlike the group footer sums; debits total 7770 + 88.8 = 7858.8 and
    // credits 1500.5.
    for (const char *field : {"TotalDr", "TotalCr"}) {
        auto &sum = summary.add<DBCalc>(QStringLiteral("grand%1").arg(QLatin1String(field)),
                                        {field[5] == 'D' ? 100.0 : 135.0, 1, 30, 5});
        sum.pipeline = journal.name();
        sum.field = QString::fromLatin1(field);
        sum.displayFormat = money;
        sum.alignment = Qt::AlignRight;
    }
    // Marks this layout as the one restoreBuiltIn brings back, as the template tests rely on.
    report.keepAsBuiltIn();
}

void SampleJournal::bind()
{
    using namespace report;
    // find returns null when a loaded template lacks the component, and the binding is then
    // skipped.
    if (auto *range = report.find<Label>(QStringLiteral("ppLabelPrintRange")))
        range->setText(QStringLiteral("A001 - zzzzzzzzzzzzzzz; 01/03/2026 - 31/03/2026"));
    if (auto *balance = report.find<Variable>(QStringLiteral("ppBalance"))) {
        // The lambdas capture this, so a SampleJournal must stay where it is after bind; a copy or
        // move would leave its report calling into the old object.
        balance->onReset = [this](Variable &v) { v.setValue(opening.value(QStringLiteral("NetOpening"))); };
        // Adds debit minus credit per journal row: A001 goes 1200, 1300, 1401 and so on, and the
        // payment row subtracts 1500.5. calcCount lets the round-trip test compare how often this
        // runs.
        balance->onCalc = [this](Variable &v) {
            ++calcCount;
            v.add(journal.value(QStringLiteral("TotalDr")).toDouble()
                  - journal.value(QStringLiteral("TotalCr")).toDouble());
        };
    }
}

} // namespace reporttest
