// Generation of page models from layouts over in-memory pipelines: band order, master/detail
// skipping, sums, variables, page breaks, page numbering, growing bands and sub-reports.
#include "ReportTestSupport.h"

#include "platform/report/PageModel.h"
#include "platform/report/PageText.h"

#include <QBuffer>
#include <QImage>

using namespace report;
using namespace reporttest;

namespace {

// Display format shared by the sums, amount texts and variables in this file; for positive values
// it gives two decimals, as in the expected "42.50" and "150.00".
const QString amountFormat = QStringLiteral("#,0.00;(#,0.00)");

// Adds a 30 × 5 mm right-aligned sum of pipeline.field to band at (x, y), in the shared amount
// format. resetGroup names the group whose start zeroes the sum. Left empty, as for the summary
// totals, the sum runs over the whole report, so 10 + 20 + 5 + 7.5 gives 42.50 in the two-group
// test. The reference is returned so a caller can reuse the sum's settings, as the page-band test
// does when it copies the displayFormat.
DBCalc &addSum(Band &band, const QString &name, double x, double y, const QString &pipeline, const QString &field,
               const QString &resetGroup = {})
{
    auto &sum = band.add<DBCalc>(name, {x, y, 30, 5});
    sum.pipeline = pipeline;
    sum.field = field;
    sum.resetGroup = resetGroup;
    sum.displayFormat = amountFormat;
    sum.alignment = Qt::AlignRight;
    return sum;
}

// Sales by region and customer: two groups, sums per group and in the summary.
TEST(Generation, TwoGroupReportPrintsBandsInOrderWithGroupAndReportSums)
{
    // Rows come sorted by Region and then Customer, which the groups rely on, since a group breaks
    // when its field's value changes. Worked: North/C1 is 10 + 20 = 30, North/C2 is 5 and South/C3
    // is 7.5, so the regions come to 35 and 7.5.
    MemoryPipeline sales(QStringLiteral("ppSales"), {"Region", "Customer", "Amount"},
                         {{"North", "C1", 10.0}, {"North", "C1", 20.0}, {"North", "C2", 5.0}, {"South", "C3", 7.5}});
    Report report;
    report.addPipeline(sales);
    addFrame(report, QStringLiteral("Sales Report"));
    report.main.pipeline = sales.name();
    // A group is built from its name, the pipeline it watches and the field whose change starts a
    // new group; the name is what resetGroup refers to.
    Group region{QStringLiteral("grpRegion"), sales.name(), QStringLiteral("Region")};
    region.header = Band(QStringLiteral("ppGroupHeaderRegion"), 6);
    region.header.addDBText(QStringLiteral("txtRegion"), {0, 0, 40, 5}, sales.name(), QStringLiteral("Region"));
    region.footer = Band(QStringLiteral("ppGroupFooterRegion"), 6);
    addSum(region.footer, QStringLiteral("sumRegion"), 100, 0, sales.name(), QStringLiteral("Amount"),
           QStringLiteral("grpRegion"));
    Group customer{QStringLiteral("grpCustomer"), sales.name(), QStringLiteral("Customer")};
    customer.header = Band(QStringLiteral("ppGroupHeaderCustomer"), 6);
    customer.header.addDBText(QStringLiteral("txtCustomer"), {10, 0, 40, 5}, sales.name(), QStringLiteral("Customer"));
    customer.footer = Band(QStringLiteral("ppGroupFooterCustomer"), 6);
    addSum(customer.footer, QStringLiteral("sumCustomer"), 100, 0, sales.name(), QStringLiteral("Amount"),
           QStringLiteral("grpCustomer"));
    // The order sets the nesting: region is the outer group and customer the inner one, so
    // customer footers print inside each region.
    report.main.groups = {region, customer};
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    report.main.detail.addDBText(QStringLiteral("txtAmount"), {100, 0, 30, 5}, sales.name(), QStringLiteral("Amount"),
                                 amountFormat);
    report.main.summary = Band(QStringLiteral("ppSummaryBand1"), 6);
    addSum(report.main.summary, QStringLiteral("sumTotal"), 100, 0, sales.name(), QStringLiteral("Amount"));

    const auto pages = report.generate();
    // texts lists a component's printed strings in print order across all pages, here one per
    // customer footer.
    EXPECT_EQ(pages->texts(QStringLiteral("sumCustomer")), QStringList({"30.00", "5.00", "7.50"}));
    EXPECT_EQ(pages->texts(QStringLiteral("sumRegion")), QStringList({"35.00", "7.50"}));
    EXPECT_EQ(pages->texts(QStringLiteral("sumTotal")), QStringList({"42.50"}));
    // Beyond the figures, the whole layout is compared with a stored rendering named "two-groups".
    EXPECT_TRUE(matchesGolden(*pages, QStringLiteral("two-groups")));
}

// Customers with journal rows; the journal follows the customer as the dataset layer's link would.
struct Journal
{
    // Customer B has no journal rows, so it is the record that the skip setting decides about.
    MemoryPipeline customers{QStringLiteral("ppBDEPipelineCustomer"), {"ClientCode", "EName"},
                             {{"A", "Alder Ltd"}, {"B", "Birch Co"}, {"C", "Cedar Inc"}}};
    MemoryPipeline journal{QStringLiteral("ppBDEPipelineArJnl"), {"ClientCode", "TotalDr", "TotalCr"},
                           {{"A", 50.0, 0.0}, {"A", 0.0, 30.0}, {"C", 12.5, 0.0}}};
    Report report;

    Journal()
    {
        // followMaster keeps the journal on the rows whose ClientCode matches the current
        // customer's. master is set as well, and every test here that expects master records to be
        // dropped or kept sets both.
        journal.followMaster(&customers, QStringLiteral("ClientCode"), QStringLiteral("ClientCode"));
        journal.master = &customers;
        report.addPipeline(customers);
        report.addPipeline(journal);
        addFrame(report, QStringLiteral("Account Receivable Journal Report"));
        // The main pipeline is the journal, while the group watches the customers pipeline, so
        // groups break on the master record the journal follows rather than on a journal field.
        report.main.pipeline = journal.name();
        Group group{QStringLiteral("ppGroup1"), customers.name(), QStringLiteral("ClientCode")};
        group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 6);
        group.header.addDBText(QStringLiteral("txtName"), {0, 0, 60, 5}, customers.name(), QStringLiteral("EName"));
        group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 6);
        group.footer.addDBText(QStringLiteral("txtFooterName"), {0, 0, 60, 5}, customers.name(),
                               QStringLiteral("EName"));
        // Reset at each start of ppGroup1, so the sum covers one customer's TotalDr only.
        addSum(group.footer, QStringLiteral("sumDr"), 100, 0, journal.name(), QStringLiteral("TotalDr"),
               QStringLiteral("ppGroup1"));
        report.main.groups.push_back(std::move(group));
        report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
        auto &dr = report.main.detail.addDBText(QStringLiteral("txtDr"), {100, 0, 30, 5}, journal.name(),
                                                QStringLiteral("TotalDr"), amountFormat);
        // A's second journal row has TotalDr 0 and prints nothing; B has no rows at all, so txtDr
        // shows only 50.00 and 12.50 in both modes.
        dr.blankWhenZero = true;
    }
};

TEST(Generation, MasterWithoutDetailRowsIsSkippedUnlessTheDetailKeepsIt)
{
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "keep");
        Journal fixture;
        // Set on each pass, because the fixture is rebuilt each time round the loop.
        fixture.journal.skipWhenNoRecords = skip;
        const auto pages = fixture.report.generate();
        const QStringList expected = skip ? QStringList{"Alder Ltd", "Cedar Inc"}
                                          : QStringList{"Alder Ltd", "Birch Co", "Cedar Inc"};
        EXPECT_EQ(pages->texts(QStringLiteral("txtName")), expected);
        // A footer prints after the data moved on, yet shows its own group's record.
        EXPECT_EQ(pages->texts(QStringLiteral("txtFooterName")), expected);
        EXPECT_EQ(pages->texts(QStringLiteral("txtDr")), QStringList({"50.00", "12.50"}));
        // A kept B prints its footer with nothing summed, hence 0.00 between A's 50.00 and C's
        // 12.50.
        const QStringList sums = skip ? QStringList{"50.00", "12.50"} : QStringList{"50.00", "0.00", "12.50"};
        EXPECT_EQ(pages->texts(QStringLiteral("sumDr")), sums);
    }
}

// A running balance reset per customer from the new customer's opening, added per journal row in
// fixed point; the group footer still shows the old customer's last balance.
TEST(Generation, RunningBalanceResetsPerMasterRowFromTheNewMastersOpening)
{
    // B must be kept here so that its reset to its own opening happens and its footer can show
    // -1000.
    Journal fixture;
    fixture.journal.skipWhenNoRecords = false;
    MemoryPipeline opening(QStringLiteral("ppBDEPipelineOpening"), {"ClientCode", "NetOpening"},
                           {{"A", 100.0}, {"B", -1000.0}, {"C", 0.1}});
    opening.followMaster(&fixture.customers, QStringLiteral("ClientCode"), QStringLiteral("ClientCode"));
    // The added row gives C two journal rows: C runs 0.1 + 12.5 = 12.6, then 12.6 + 0.2 = 12.8,
    // and the sum has to come out exact for the expected "12.80" and "12.8".
    fixture.journal.addRow({"C", 0.2, 0.0});
    Report &report = fixture.report;
    report.addPipeline(opening);
    auto &balance = report.main.detail.add<Variable>(QStringLiteral("ppBalance"), {140, 0, 30, 5});
    balance.displayFormat = amountFormat;
    // Calculated per journal record, so B, which has no rows, gets a reset but no calculation.
    balance.calcPipeline = fixture.journal.name();
    // With resetPipeline set to customers, the variable resets each time the customers pipeline
    // moves to a record, B included.
    balance.resetOn = Timing::Traversal;
    balance.resetPipeline = fixture.customers.name();
    // opening follows customers, so at reset time it stands on the new customer's row: 100 for A,
    // -1000 for B, 0.1 for C.
    balance.onReset = [&](Variable &v) { v.setValue(opening.value(QStringLiteral("NetOpening"))); };
    balance.onCalc = [&](Variable &v) {
        v.add(fixture.journal.value(QStringLiteral("TotalDr")).toDouble()
              - fixture.journal.value(QStringLiteral("TotalCr")).toDouble());
    };
    Band &footer = report.main.groups[0].footer;
    auto &closing = footer.addLabel(QStringLiteral("lblClosing"), {140, 0, 30, 5}, QString());
    // Runs as the footer is generated and copies the variable's value into the label unformatted.
    // Because value().toString() is used, the closings read "120" and "12.8" rather than following
    // amountFormat.
    footer.beforeGenerate = [&](Band &) {
        closing.setText(report.find<Variable>(QStringLiteral("ppBalance"))->value().toString());
    };

    const auto pages = report.generate();
    // A: 100 + 50 = 150, then 150 − 30 = 120. C: 12.60, then 12.80. B prints no detail line, so it
    // has no balance line of its own.
    EXPECT_EQ(pages->texts(QStringLiteral("ppBalance")), QStringList({"150.00", "120.00", "12.60", "12.80"}));
    // One closing per customer footer: A's 120, then B's opening of −1000 untouched by any row,
    // then C's 12.8.
    EXPECT_EQ(pages->texts(QStringLiteral("lblClosing")), QStringList({"120", "-1000", "12.8"}));
}

TEST(Generation, EmptyMainPipelineGivesOnePageWithHeaderZeroSummaryAndFooter)
{
    // A pipeline with fields but no rows.
    MemoryPipeline empty(QStringLiteral("ppBDEPipelineCustomer"), {"ClientCode", "Amount"});
    Report report;
    report.addPipeline(empty);
    addFrame(report, QStringLiteral("Customer Outstanding Invoice Report"));
    report.main.pipeline = empty.name();
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    report.main.detail.addDBText(QStringLiteral("txtCode"), {0, 0, 30, 5}, empty.name(), QStringLiteral("ClientCode"));
    report.main.summary = Band(QStringLiteral("ppSummaryBand1"), 6);
    report.main.summary.addLabel(QStringLiteral("lblGrand"), {0, 0, 30, 5}, QStringLiteral("Grand Total:"));
    addSum(report.main.summary, QStringLiteral("sumGrand"), 100, 0, empty.name(), QStringLiteral("Amount"));

    const auto pages = report.generate();
    // No rows still give a page, carrying the frame, a page number and the summary, with the sum
    // at 0.00 and no detail line.
    ASSERT_EQ(pages->pageCount(), 1);
    // ppLabelTitle and ppSystemVariablePage are expected from addFrame, which receives the title.
    EXPECT_EQ(pages->texts(QStringLiteral("ppLabelTitle")), QStringList({"Customer Outstanding Invoice Report"}));
    EXPECT_EQ(pages->texts(QStringLiteral("sumGrand")), QStringList({"0.00"}));
    EXPECT_EQ(pages->texts(QStringLiteral("ppSystemVariablePage")), QStringList({"1"}));
    EXPECT_TRUE(pages->texts(QStringLiteral("txtCode")).isEmpty());
}

// Many rows per group on small pages, groups kept together: every calculation still fires once per
// record, the page cache is read as often as one likes without firing anything, and a two-pass
// run fires everything in both passes with the same result.
TEST(Generation, CalculationsFireOncePerRecordAcrossPageBreaksKeepTogetherAndPageReads)
{
    // Three groups of 25 rows of 1.25 each: 75 records totalling 75 × 1.25 = 93.75.
    MemoryPipeline rows(QStringLiteral("ppRows"), {"Group", "Amount"});
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 25; ++i)
            rows.addRow({QStringLiteral("G%1").arg(g), 1.25});
    for (const bool twoPass : {false, true}) {
        SCOPED_TRACE(twoPass ? "two passes" : "one pass");
        Report report;
        report.addPipeline(rows);
        report.twoPass = twoPass;
        // A 120 mm-high page is small enough that the 75 detail lines plus the group bands need
        // more than three pages, so the calculations run across page breaks.
        report.page = PageSetup::custom(100, 120);
        addFrame(report, QStringLiteral("Rows"));
        report.main.pipeline = rows.name();
        Group group{QStringLiteral("grp"), rows.name(), QStringLiteral("Group")};
        // Each group's 25 lines of 5 mm come to 125 mm, more than the page is high, so
        // keep-together cannot place a whole group on one page. The counts must still come out at
        // one per record.
        group.keepTogether = true;
        group.header = Band(QStringLiteral("hdr"), 5);
        group.header.addDBText(QStringLiteral("txtGroup"), {0, 0, 30, 5}, rows.name(), QStringLiteral("Group"));
        group.footer = Band(QStringLiteral("ftr"), 5);
        report.main.groups.push_back(std::move(group));
        report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
        // Counted through the lambda's reference capture; the counter lives only for this pass of
        // the loop.
        int calcs = 0;
        auto &total = report.main.detail.add<Variable>(QStringLiteral("varTotal"), {40, 0, 30, 5});
        total.displayFormat = amountFormat;
        total.onCalc = [&](Variable &v) {
            ++calcs;
            v.add(rows.value(QStringLiteral("Amount")).toDouble());
        };
        report.main.summary = Band(QStringLiteral("sum"), 5);
        addSum(report.main.summary, QStringLiteral("sumAll"), 40, 0, rows.name(), QStringLiteral("Amount"));

        const auto pages = report.generate();
        // One firing per record per pass: 75, or 150 when twoPass runs through the records twice.
        EXPECT_EQ(calcs, twoPass ? 150 : 75);
        EXPECT_GT(pages->pageCount(), 3);
        // Only one pass's output is kept: 75 printed values, the last of them the full total.
        EXPECT_EQ(pages->texts(QStringLiteral("varTotal")).size(), 75);
        EXPECT_EQ(pages->texts(QStringLiteral("varTotal")).back(), QStringLiteral("93.75"));
        EXPECT_EQ(pages->texts(QStringLiteral("sumAll")), QStringList({"93.75"}));
        // Reading every page, last first, must be served from the cache without regenerating, so
        // the counter stays put.
        const int before = calcs;
        for (int i = pages->pageCount() - 1; i >= 0; --i)
            pages->page(i);
        EXPECT_EQ(calcs, before);
        // The report keeps as its cache the same page model object that generate returned.
        EXPECT_EQ(report.cachedPages(), pages);
    }
}

// A statement: each customer on new pages with page numbers restarting, the header's "To:" block
// and the footer's aging both the figures of the customer who owns the page.
TEST(Generation, StatementStartsEachCustomerOnANewPageWithItsOwnHeaderFooterAndNumbers)
{
    // A has 14 bills and B one. A 100 mm-high page has 87.3 mm of body, as stated for the 100 mm
    // pages below, which leaves 87.3 − 12 − 6 = 69.3 mm between the page header and footer: room
    // for 13 bill lines, so A runs onto a second page.
    MemoryPipeline customers(QStringLiteral("ppBDEPipelineCustomer"), {"ClientCode", "EName"},
                             {{"A", "Alder Ltd"}, {"B", "Birch Co"}});
    MemoryPipeline journal(QStringLiteral("ppBDEPipelineArJnl"), {"ClientCode", "BillNo", "TotalDr"});
    for (int i = 1; i <= 14; ++i)
        journal.addRow({"A", QStringLiteral("IA%1").arg(i), double(i)});
    journal.addRow({"B", "IB1", 7.0});
    journal.followMaster(&customers, QStringLiteral("ClientCode"), QStringLiteral("ClientCode"));
    // Setting master together with skipWhenNoRecords false keeps every customer, whether or not it
    // has journal rows.
    journal.master = &customers;
    journal.skipWhenNoRecords = false;
    // current follows customers too, so the page footer reads the balance of the customer being
    // printed.
    MemoryPipeline current(QStringLiteral("ppBDEPipelineCurrnetAmount"), {"ClientCode", "Balacne"},
                           {{"A", 111.0}, {"B", 222.0}});
    current.followMaster(&customers, QStringLiteral("ClientCode"), QStringLiteral("ClientCode"));

    Report report;
    for (Pipeline *p : std::initializer_list<Pipeline *>{&customers, &journal, &current})
        report.addPipeline(*p);
    report.page = PageSetup::custom(120, 100);
    // The print time is pinned so that the rendering compared with the stored golden does not
    // change from one run to the next.
    report.printDateTime = QDateTime(QDate(2026, 3, 31), QTime(9, 30));
    // pageStyle components print on every page, as the expected pagesOf of 0, 1 and 2 shows.
    report.pageStyle.add<Shape>(QStringLiteral("shpFrame"), {0, 0, 107.3, 87.3});
    report.pageHeader = Band(QStringLiteral("ppHeaderBand1"), 12);
    report.pageHeader.addLabel(QStringLiteral("lblStatement"), {40, 0, 30, 5}, QStringLiteral("STATEMENT"));
    // The name reads the customers pipeline. The expected texts show A on both of its pages, so
    // each page header follows the customer who owns that page.
    report.pageHeader.addDBText(QStringLiteral("txtTo"), {0, 6, 50, 5}, customers.name(), QStringLiteral("EName"));
    report.pageHeader.add<SystemVariable>(QStringLiteral("ppSystemVariablePage"), {90, 6, 15, 5});
    report.pageFooter = Band(QStringLiteral("ppFooterBand1"), 6);
    report.pageFooter.addLabel(QStringLiteral("lblCurrent"), {0, 0, 30, 5}, QStringLiteral("Current Amount"));
    report.pageFooter.addDBText(QStringLiteral("txtCurrent"), {40, 0, 30, 5}, current.name(),
                                QStringLiteral("Balacne"), amountFormat);
    report.main.pipeline = journal.name();
    Group group{QStringLiteral("ppGroup1"), customers.name(), QStringLiteral("ClientCode")};
    // newPage starts each customer on a fresh page, and resetPageNumber restarts the numbering,
    // giving 1 and 2 for A and then 1 for B.
    group.newPage = true;
    group.resetPageNumber = true;
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 6);
    addSum(group.footer, QStringLiteral("sumDr"), 60, 0, journal.name(), QStringLiteral("TotalDr"),
           QStringLiteral("ppGroup1"));
    report.main.groups.push_back(std::move(group));
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    report.main.detail.addDBText(QStringLiteral("txtBill"), {0, 0, 30, 5}, journal.name(), QStringLiteral("BillNo"));

    const auto pages = report.generate();
    ASSERT_EQ(pages->pageCount(), 3);
    EXPECT_EQ(pages->texts(QStringLiteral("txtTo")), QStringList({"Alder Ltd", "Alder Ltd", "Birch Co"}));
    EXPECT_EQ(pages->texts(QStringLiteral("ppSystemVariablePage")), QStringList({"1", "2", "1"}));
    EXPECT_EQ(pages->texts(QStringLiteral("txtCurrent")), QStringList({"111.00", "111.00", "222.00"}));
    EXPECT_EQ(pages->pagesOf(QStringLiteral("shpFrame")), std::vector<int>({0, 1, 2}));
    // B's page carries only B's own bill.
    EXPECT_EQ(textsOnPage(*pages, 2, QStringLiteral("txtBill")), QStringList({"IB1"}));
    EXPECT_TRUE(matchesGolden(*pages, QStringLiteral("statement")));
}

TEST(Generation, FortyLineMemoGrowsItsBandAndPushesWhatFollows)
{
    // Forty lines joined by newlines make the memo far taller than its 5 mm design height.
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QStringLiteral("Memo line %1").arg(i);
    MemoryPipeline receipts(QStringLiteral("ppReceipts"), {"JnlNo", "Memo"},
                            {{"R1", lines.join('\n')}, {"R2", "Short memo"}});
    Report report;
    report.addPipeline(receipts);
    report.page = PageSetup::a4();
    report.main.pipeline = receipts.name();
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 12);
    report.main.detail.addDBText(QStringLiteral("txtJnl"), {0, 0, 30, 5}, receipts.name(), QStringLiteral("JnlNo"));
    // Design height 5 at top 0, so the label at top 6 sits 1 mm below the memo.
    auto &memo = report.main.detail.add<DBMemo>(QStringLiteral("Memo"), {40, 0, 100, 5});
    memo.pipeline = receipts.name();
    memo.field = QStringLiteral("Memo");
    // shiftRelativeTo makes the label move down by as much as the memo grows.
    report.main.detail.addLabel(QStringLiteral("lblBelow"), {40, 6, 60, 5}, QStringLiteral("Allocation follows"))
        .shiftRelativeTo = QStringLiteral("Memo");

    const auto pages = report.generate();
    ASSERT_EQ(pages->pageCount(), 1);
    // topsOnPage gives one top per printed item: 40 memo lines for R1 plus one for R2's short
    // memo, 41 in all.
    const auto memoTops = topsOnPage(*pages, 0, QStringLiteral("Memo"));
    ASSERT_EQ(memoTops.size(), 41u);
    // The distance between the first two memo lines is taken as the line height.
    const double lineHeight = memoTops[1] - memoTops[0];
    EXPECT_GT(lineHeight, 2.0);
    const auto below = topsOnPage(*pages, 0, QStringLiteral("lblBelow"));
    ASSERT_EQ(below.size(), 2u);
    // One mm of design gap under the memo's last line, as under its design height.
    EXPECT_NEAR(below[0], memoTops[39] + lineHeight + 1, 0.01);
    const auto jnl = topsOnPage(*pages, 0, QStringLiteral("txtJnl"));
    ASSERT_EQ(jnl.size(), 2u);
    // R2's row starts right at the pushed label's bottom, its top plus its 5 mm height, so the
    // band grew to hold the label and no further.
    EXPECT_NEAR(jnl[1], below[0] + 5, 0.01);
    // R2's one-line memo shares its row's top.
    EXPECT_NEAR(memoTops[40], jnl[1], 0.01);
}

TEST(Generation, KeepTogetherGroupMovesWholeToTheNextPage)
{
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept together" : "free");
        MemoryPipeline rows(QStringLiteral("ppUnpaid"), {"ClientCode", "InvoiceNo"});
        for (int i = 0; i < 8; ++i)
            rows.addRow({"A", QStringLiteral("A%1").arg(i)});
        for (int i = 0; i < 6; ++i)
            rows.addRow({"B", QStringLiteral("B%1").arg(i)});
        Report report;
        report.addPipeline(rows);
        report.page = PageSetup::custom(100, 100); // 87.3 mm of body
        report.main.pipeline = rows.name();
        Group group{QStringLiteral("grp"), rows.name(), QStringLiteral("ClientCode")};
        group.keepTogether = keep;
        group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 6);
        group.header.addDBText(QStringLiteral("txtClient"), {0, 0, 30, 5}, rows.name(), QStringLiteral("ClientCode"));
        group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 6);
        group.footer.addLabel(QStringLiteral("lblTotal"), {0, 0, 30, 5}, QStringLiteral("Total Amount:"));
        report.main.groups.push_back(std::move(group));
        report.main.detail = Band(QStringLiteral("ppDetailBand1"), 6);
        report.main.detail.addDBText(QStringLiteral("txtInvoice"), {10, 0, 30, 5}, rows.name(),
                                     QStringLiteral("InvoiceNo"));

        // A takes 6 + 8 x 6 + 6 = 60 mm; B needs 48 mm, more than the 27 mm left.
        const auto pages = report.generate();
        // Two pages either way; the two runs differ only in where B starts.
        ASSERT_EQ(pages->pageCount(), 2);
        // Free: B's header and three lines still fit on page one, since 60 + 6 + 3 × 6 = 84 mm ≤
        // 87.3 and a fourth line would end at 90. Page two then gets no header and 3 invoices.
        // Kept: all of B moves, its header and all 6 invoices.
        EXPECT_EQ(textsOnPage(*pages, 1, QStringLiteral("txtClient")),
                  keep ? QStringList{"B"} : QStringList{});
        EXPECT_EQ(textsOnPage(*pages, 1, QStringLiteral("txtInvoice")).size(), keep ? 6 : 3);
        // No invoice is lost either way.
        EXPECT_EQ(pages->texts(QStringLiteral("txtInvoice")).size(), 14);
    }
}

// Per stock item two sub-reports, the second below the first; the group footer nets their sums.
TEST(Generation, TwoStackedSubReportsInOneDetailBandWithNetGroupTotals)
{
    // S1: invoices 100 + 50 = 150 and a return of 30, net 120. S2: invoices of 8 and no returns,
    // net 8.
    MemoryPipeline items(QStringLiteral("ppBDEPipelineStock"), {"StockCode"}, {{"S1"}, {"S2"}});
    MemoryPipeline invoices(QStringLiteral("ppBDEPipelineDetail"), {"StockCode", "InvoiceNo", "Amt"},
                            {{"S1", "I1", 100.0}, {"S1", "I2", 50.0}, {"S2", "I3", 8.0}});
    MemoryPipeline returns(QStringLiteral("ppBDEPipelineSr"), {"StockCode", "InvoiceNo", "Amt"},
                           {{"S1", "R1", 30.0}});
    for (MemoryPipeline *detail : {&invoices, &returns}) {
        detail->followMaster(&items, QStringLiteral("StockCode"), QStringLiteral("StockCode"));
        detail->master = &items;
        // With skipWhenNoRecords false, S2 is kept although it has no returns, so its return list
        // still prints, with a 0.00 sub-total.
        detail->skipWhenNoRecords = false;
    }
    Report report;
    for (Pipeline *p : std::initializer_list<Pipeline *>{&items, &invoices, &returns})
        report.addPipeline(*p);
    addFrame(report, QStringLiteral("Stock Monthly Sales Report"));
    report.main.pipeline = items.name();
    Group group{QStringLiteral("ppGroup1"), items.name(), QStringLiteral("StockCode")};
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 6);
    group.header.addDBText(QStringLiteral("txtStock"), {0, 0, 30, 5}, items.name(), QStringLiteral("StockCode"));
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 6);
    group.footer.addLabel(QStringLiteral("lblIndividual"), {0, 0, 40, 5}, QStringLiteral("Individual Sub-Total:"));
    auto &net = group.footer.add<Variable>(QStringLiteral("varNet"), {100, 0, 30, 5});
    net.displayFormat = amountFormat;
    // Never calculated on its own; its only value is the one the footer's beforeGenerate sets.
    net.calcOn = Timing::Never;
    report.main.groups.push_back(std::move(group));
    // 30 mm holds both sub-reports' design rectangles, 0–14 and 15–29.
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 30);
    // Builds one sub-report. Its child section gets the detail pipeline, a title caption, one line
    // per row and a summary sum with no reset group, which the expected sub-totals show covering
    // one item's rows.
    auto addSub = [&](const QString &name, double top, MemoryPipeline &pipeline, const QString &title) {
        auto &sub = report.main.detail.add<SubReport>(name, {0, top, 180, 14});
        // child is a Section, configured in the same way as report.main.
        Section &s = *sub.child;
        s.pipeline = pipeline.name();
        s.title = Band(name + QStringLiteral("Title"), 5);
        s.title.addLabel(name + QStringLiteral("Caption"), {0, 0, 40, 5}, title);
        s.detail = Band(name + QStringLiteral("Detail"), 5);
        s.detail.addDBText(name + QStringLiteral("No"), {10, 0, 30, 5}, pipeline.name(), QStringLiteral("InvoiceNo"));
        s.detail.addDBText(name + QStringLiteral("Amt"), {100, 0, 30, 5}, pipeline.name(), QStringLiteral("Amt"),
                           amountFormat);
        s.summary = Band(name + QStringLiteral("Summary"), 5);
        s.summary.addLabel(name + QStringLiteral("SubTotalLabel"), {60, 0, 30, 5}, QStringLiteral("Sub-Total:"));
        addSum(s.summary, name + QStringLiteral("SubTotal"), 100, 0, pipeline.name(), QStringLiteral("Amt"));
    };
    addSub(QStringLiteral("subInvoice"), 0, invoices, QStringLiteral("Sales Invoice"));
    // Placed at 15, directly below the invoice sub-report's 14 mm design height. No
    // shiftRelativeTo is set, yet the test expects it to land below the invoice list as that list
    // grows.
    addSub(QStringLiteral("subReturn"), 15, returns, QStringLiteral("Sales Return"));
    // Read while the footer is generated and both sub-totals still hold the item just printed: 150
    // − 30 = 120 for S1, and 8 − 0 = 8 for S2.
    report.main.groups[0].footer.beforeGenerate = [&](Band &) {
        auto *variable = report.find<Variable>(QStringLiteral("varNet"));
        variable->setValue(report.find<DBCalc>(QStringLiteral("subInvoiceSubTotal"))->value()
                           - report.find<DBCalc>(QStringLiteral("subReturnSubTotal"))->value());
    };

    const auto pages = report.generate();
    EXPECT_EQ(pages->texts(QStringLiteral("subInvoiceSubTotal")), QStringList({"150.00", "8.00"}));
    EXPECT_EQ(pages->texts(QStringLiteral("subReturnSubTotal")), QStringList({"30.00", "0.00"}));
    EXPECT_EQ(pages->texts(QStringLiteral("varNet")), QStringList({"120.00", "8.00"}));
    // The return list starts below the last line of the invoice list.
    const auto invoiceTops = topsOnPage(*pages, 0, QStringLiteral("subInvoiceSubTotal"));
    const auto returnTitles = topsOnPage(*pages, 0, QStringLiteral("subReturnCaption"));
    // One return caption per stock item, both on the first page.
    ASSERT_EQ(returnTitles.size(), 2u);
    EXPECT_GT(returnTitles[0], invoiceTops[0]);
    EXPECT_TRUE(matchesGolden(*pages, QStringLiteral("stacked-subreports")));
}

// Customer -> receipt -> allocation: a receipt without allocations is left out; sub-totals per
// receipt, per customer and for the report.
TEST(Generation, ThreeLevelNestingGivesCorrectSubTotals)
{
    // C1 has three receipts and C2 one; R1's memo has three lines, and R2 has no allocations.
    MemoryPipeline customers(QStringLiteral("ppBDEPipelineCustomer"), {"ClientCode"}, {{"C1"}, {"C2"}});
    MemoryPipeline receipts(QStringLiteral("ppBDEPipelineArJnl"), {"ClientCode", "JnlNo", "Memo"},
                            {{"C1", "R1", "Cheque 1\nCheque 2\nCheque 3"}, {"C1", "R2", ""}, {"C1", "R3", ""},
                             {"C2", "R4", ""}});
    MemoryPipeline allocations(QStringLiteral("ppBDEPipelinePaymentDetail"), {"JnlNo", "InvoiceNo", "Pay"},
                               {{"R1", "I1", 100.0}, {"R1", "I2", 50.0}, {"R3", "I3", 25.0}, {"R4", "I4", 10.0}});
    receipts.followMaster(&customers, QStringLiteral("ClientCode"), QStringLiteral("ClientCode"));
    receipts.master = &customers;
    // A second level of linking: allocations follow the current receipt's JnlNo.
    allocations.followMaster(&receipts, QStringLiteral("JnlNo"), QStringLiteral("JnlNo"));
    allocations.master = &receipts;
    Report report;
    for (Pipeline *p : std::initializer_list<Pipeline *>{&customers, &receipts, &allocations})
        report.addPipeline(*p);
    report.page = PageSetup::a4();
    // The main section runs over customers; receipts and allocations are reached only through the
    // nested sub-reports.
    report.main.pipeline = customers.name();
    Group group{QStringLiteral("ppGroup1"), customers.name(), QStringLiteral("ClientCode")};
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 6);
    auto &subTotal = group.footer.add<Variable>(QStringLiteral("varSubTotal"), {100, 0, 30, 5});
    subTotal.displayFormat = amountFormat;
    // Calculated per allocation record and reset per customer: C1 gets 100 + 50 + 25 = 175, and C2
    // gets 10.
    subTotal.calcPipeline = allocations.name();
    subTotal.resetOn = Timing::Traversal;
    subTotal.resetPipeline = customers.name();
    subTotal.onCalc = [&](Variable &v) { v.add(allocations.value(QStringLiteral("Pay")).toDouble()); };
    report.main.groups.push_back(std::move(group));
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    auto &receiptSub = report.main.detail.add<SubReport>(QStringLiteral("subReceipts"), {0, 0, 190, 5});
    Section &receiptSection = *receiptSub.child;
    receiptSection.pipeline = receipts.name();
    receiptSection.detail = Band(QStringLiteral("ppReceiptDetail"), 10);
    receiptSection.detail.addDBText(QStringLiteral("txtJnlNo"), {0, 0, 30, 5}, receipts.name(),
                                    QStringLiteral("JnlNo"));
    // Design height 4 at top 0; the allocation sub-report at top 5 leaves a 1 mm gap.
    auto &memo = receiptSection.detail.add<DBMemo>(QStringLiteral("Memo"), {40, 0, 100, 4});
    memo.pipeline = receipts.name();
    memo.field = QStringLiteral("Memo");
    // The allocations print below the receipt's memo, however long it grows.
    auto &allocationSub = receiptSection.detail.add<SubReport>(QStringLiteral("subAllocations"), {10, 5, 170, 5});
    // Shifting relative to Memo moves the allocations down by however much the memo grows, so R1's
    // three lines push them.
    allocationSub.shiftRelativeTo = QStringLiteral("Memo");
    Section &allocationSection = *allocationSub.child;
    allocationSection.pipeline = allocations.name();
    allocationSection.detail = Band(QStringLiteral("ppAllocationDetail"), 5);
    allocationSection.detail.addDBText(QStringLiteral("txtPay"), {90, 0, 30, 5}, allocations.name(),
                                       QStringLiteral("Pay"), amountFormat);
    allocationSection.summary = Band(QStringLiteral("ppAllocationSummary"), 5);
    addSum(allocationSection.summary, QStringLiteral("sumPay"), 90, 0, allocations.name(), QStringLiteral("Pay"));
    report.main.summary = Band(QStringLiteral("ppSummaryBand1"), 6);
    // No reset timing is set, so the variable accumulates over the whole run: 175 + 10 = 185.
    auto &total = report.main.summary.add<Variable>(QStringLiteral("varTotal"), {100, 0, 30, 5});
    total.displayFormat = amountFormat;
    total.calcPipeline = allocations.name();
    total.onCalc = [&](Variable &v) { v.add(allocations.value(QStringLiteral("Pay")).toDouble()); };

    const auto pages = report.generate();
    // R2 is left out because its allocation sub-report, printed per record in the receipt detail,
    // has nothing to print.
    EXPECT_EQ(pages->texts(QStringLiteral("txtJnlNo")), QStringList({"R1", "R3", "R4"}));
    EXPECT_EQ(pages->texts(QStringLiteral("sumPay")), QStringList({"150.00", "25.00", "10.00"}));
    EXPECT_EQ(pages->texts(QStringLiteral("varSubTotal")), QStringList({"175.00", "10.00"}));
    EXPECT_EQ(pages->texts(QStringLiteral("varTotal")), QStringList({"185.00"}));
    const auto memoTops = topsOnPage(*pages, 0, QStringLiteral("Memo"));
    const auto payTops = topsOnPage(*pages, 0, QStringLiteral("txtPay"));
    // Only R1's memo has text, giving three lines; the empty memos of R3 and R4 print no line
    // items.
    ASSERT_EQ(memoTops.size(), 3u);
    ASSERT_FALSE(payTops.empty());
    // The first payment line sits more than 1 mm below the top of R1's last memo line, that is,
    // below the grown memo.
    EXPECT_GT(payTops.front(), memoTops.back() + 1);
}

TEST(Generation, HiddenLinesStillCountInSumsAndBlankWhenZeroPrintsNothing)
{
    // S2's quantity of 0.04 is the near-zero case, and S3's is exactly zero.
    MemoryPipeline stock(QStringLiteral("ppBDEPipelineStock"), {"StockCode", "TotalQty", "TotalValue"},
                         {{"S1", 5.0, 10.0}, {"S2", 0.04, 0.08}, {"S3", 0.0, 0.0}});
    Report report;
    report.addPipeline(stock);
    report.main.pipeline = stock.name();
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    report.main.detail.addDBText(QStringLiteral("txtCode"), {0, 0, 30, 5}, stock.name(), QStringLiteral("StockCode"));
    // The second section of the format is for negative values; blankWhenZero lets S3's zero value
    // print nothing while its code still prints.
    report.main.detail
        .addDBText(QStringLiteral("txtValue"), {40, 0, 30, 5}, stock.name(), QStringLiteral("TotalValue"),
                   QStringLiteral("#,0.00;-#,0.00"))
        .blankWhenZero = true;
    report.main.detail.beforePrint = [&](Band &band) {
        const double qty = stock.value(QStringLiteral("TotalQty")).toDouble();
        // Hides quantities strictly between −0.05 and 0.05, except an exact zero: S1 (5) shows, S2
        // (0.04) is hidden and S3 (0) shows.
        band.visible = !(qty > -0.05 && qty < 0.05) || qty == 0;
    };
    report.main.summary = Band(QStringLiteral("ppSummaryBand1"), 5);
    // The hidden S2 still counts: 10 + 0.08 = 10.08.
    addSum(report.main.summary, QStringLiteral("sumValue"), 40, 0, stock.name(), QStringLiteral("TotalValue"));

    const auto pages = report.generate();
    EXPECT_EQ(pages->texts(QStringLiteral("txtCode")), QStringList({"S1", "S3"}));
    EXPECT_EQ(pages->texts(QStringLiteral("txtValue")), QStringList({"10.00"}));
    EXPECT_EQ(pages->texts(QStringLiteral("sumValue")), QStringList({"10.08"}));
}

// A stock card: a text variable emptied before each row and set per row, a floating quantity
// balance, and "page n of m" (which makes the run two-pass by itself).
TEST(Generation, TextAndFloatVariablesResetBeforeEachRowAndPageCountNeedsNoSecondRunByHand)
{
    MemoryPipeline rows(QStringLiteral("ppDBPipelineStockJnl"), {"Reason", "ClientCode", "Qty"});
    // i % 3 non-zero gives 20 Invoice rows, and i = 0, 3, … 27 give 10 Adjustment rows. Odd i
    // carry −1.5 and even i carry 2.0.
    for (int i = 0; i < 30; ++i)
        rows.addRow({i % 3 ? "Invoice" : "Adjustment", QStringLiteral("C%1").arg(i), i % 2 ? -1.5 : 2.0});
    Report report;
    report.addPipeline(rows);
    // An 80 mm-high page forces more than two pages.
    report.page = PageSetup::custom(100, 80);
    report.main.pipeline = rows.name();
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    auto &name = report.main.detail.add<Variable>(QStringLiteral("ppVariableName"), {0, 0, 40, 5});
    name.type = VariableType::String;
    // Resetting before each row empties the name, so an adjustment row shows nothing rather than
    // the previous invoice's name.
    name.resetOn = Timing::BeforeEachRow;
    int resets = 0;
    name.onReset = [&](Variable &) { ++resets; };
    // Only Invoice rows set a value. Row 0 is an adjustment, so the first printed name is row 1's
    // "C1  Client".
    name.onCalc = [&](Variable &v) {
        if (rows.value(QStringLiteral("Reason")) == QLatin1String("Invoice"))
            v.setValue(rows.value(QStringLiteral("ClientCode")).toString() + QStringLiteral("  Client"));
    };
    // Never reset, so the balance carries across pages.
    auto &balance = report.main.detail.add<Variable>(QStringLiteral("ppBalance"), {50, 0, 30, 5});
    balance.type = VariableType::Double;
    balance.displayFormat = QStringLiteral("#,0;-#,0");
    balance.onCalc = [&](Variable &v) { v.add(rows.value(QStringLiteral("Qty")).toDouble()); };
    report.pageFooter = Band(QStringLiteral("ppFooterBand1"), 5);
    report.pageFooter.add<SystemVariable>(QStringLiteral("ppPageNo"), {0, 0, 10, 5});
    // Asking for the page count makes the run two-pass without twoPass being set, which is why
    // every reset fires twice.
    report.pageFooter.add<SystemVariable>(QStringLiteral("ppPageCount"), {20, 0, 10, 5}).what =
        SystemVariable::What::PageCount;

    const auto pages = report.generate();
    const QStringList names = pages->texts(QStringLiteral("ppVariableName"));
    EXPECT_EQ(names.size(), 20); // the adjustment rows print an empty name
    EXPECT_EQ(names.front(), QStringLiteral("C1  Client"));
    EXPECT_EQ(resets, 2 * 30);   // both passes
    EXPECT_EQ(pages->texts(QStringLiteral("ppBalance")).back(), QStringLiteral("8")); // 15 x 2 - 15 x 1.5 = 7.5
    const QString count = QString::number(pages->pageCount());
    EXPECT_GT(pages->pageCount(), 2);
    // Every page's footer shows the final count, the same figure pageCount() gives.
    EXPECT_EQ(pages->texts(QStringLiteral("ppPageCount")), QStringList(pages->pageCount(), count));
}

// A blob as a picture field holds it: a one-colour PNG.
QByteArray pngBlob(QSize size, Qt::GlobalColor colour)
{
    // RGB32 has no alpha channel, so the fill gives a solid colour.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    // The PNG is written into the byte array through a QBuffer rather than to a file.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

TEST(Generation, ImageIsScaledIntoItsFrameKeepingItsAspectAndClearedWhenEmpty)
{
    // 200 × 100 is a 2:1 picture; S2's empty blob is the case that clears.
    const QByteArray png = pngBlob({200, 100}, Qt::red);
    MemoryPipeline stock(QStringLiteral("ppDBPipelineStock"), {"StockCode", "StockPhoto"},
                         {{"S1", png}, {"S2", QByteArray()}});
    Report report;
    report.addPipeline(stock);
    report.main.pipeline = stock.name();
    // A 45 mm band holds the 40 mm frames, and both records fit on the first page.
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 45);
    auto &image = report.main.detail.add<Image>(QStringLiteral("ppImage1"), {10, 0, 40, 40});
    image.pipeline = stock.name();
    image.field = QStringLiteral("StockPhoto");
    // The other way: code decodes the photo per record and hands the picture over, or clears it.
    auto &copied = report.main.detail.add<Image>(QStringLiteral("ppImage2"), {60, 0, 40, 40});
    // Fires as the pipeline moves to each record. QImage::fromData on S2's empty bytes gives a
    // null image, which clears the picture so S2 prints none.
    stock.onRecordChange = [&](Pipeline &p) {
        copied.picture = QImage::fromData(p.value(QStringLiteral("StockPhoto")).toByteArray());
    };

    const auto pages = report.generate();
    const Page page = pages->page(0);
    std::vector<PageItem> images;
    for (const PageItem &item : page.items)
        if (item.kind == PageItem::Kind::Image)
            images.push_back(item);
    // Exactly two images: S1's field image and its copy. S2 prints neither.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(pages->pagesOf(QStringLiteral("ppImage2")), std::vector<int>({0}));
    const double left = report.page.marginsMm.left() + 10;
    const double top = report.page.marginsMm.top();
    // Scaled into the 40 × 40 frame keeping 2:1, the picture is 40 wide and 20 high, centred
    // vertically at (40 − 20) / 2 = 10 mm below the frame's top.
    EXPECT_NEAR(images[0].x, left, 0.01);
    EXPECT_NEAR(images[0].width, 40, 0.01);
    EXPECT_NEAR(images[0].height, 20, 0.01);
    EXPECT_NEAR(images[0].y, top + 10, 0.01);
    // The page keeps the picture at its 200 × 100 pixel size; only the drawn rectangle is scaled.
    EXPECT_EQ(pages->image(images[0].image).size(), QSize(200, 100));
}

TEST(Generation, PaperSizesAndOrientationGiveThePageSize)
{
    struct Case
    {
        PageSetup setup;
        QSizeF expected;
    };
    // Letter is 215.9 × 279.4 mm; landscape swaps the width and height.
    PageSetup landscape = PageSetup::letter();
    landscape.orientation = QPageLayout::Landscape;
    // custom takes the width and then the height, in millimetres.
    const Case cases[] = {
        {PageSetup::letter(), {215.9, 279.4}}, {landscape, {279.4, 215.9}},
        {PageSetup::custom(88.9, 38), {88.9, 38}}, {PageSetup::custom(210, 178), {210, 178}},
        {PageSetup::custom(172, 89), {172, 89}},
    };
    for (const Case &c : cases) {
        // One record and one small label, so each case fits on one page.
        MemoryPipeline none(QStringLiteral("ppNone"), {"X"}, {{1}});
        Report report;
        report.addPipeline(none);
        report.page = c.setup;
        report.main.pipeline = none.name();
        report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
        report.main.detail.addLabel(QStringLiteral("lbl"), {0, 0, 20, 5}, QStringLiteral("x"));
        const auto pages = report.generate();
        // The generated pages carry the effective size, after orientation has been applied.
        EXPECT_EQ(pages->setup().pageSizeMm(), c.expected);
        EXPECT_EQ(pages->pageCount(), 1);
    }
}

TEST(Generation, NoPipelineReportPrintsItsDetailBandOnceAndCodeSetLabelsAreNotTranslated)
{
    // No pipeline and no main.pipeline are set, and the detail band prints once.
    Report report;
    report.page = PageSetup::custom(172, 89);
    // The translator maps only the key "BEARER"; any other key comes back unchanged.
    report.translate = [](const QString &key) { return key == QLatin1String("BEARER") ? QStringLiteral("持票人") : key; };
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 60);
    // Text given when the label is added goes through translate.
    report.main.detail.addLabel(QStringLiteral("ppLabelCaption"), {0, 0, 40, 5}, QStringLiteral("BEARER"));
    report.main.detail.addLabel(QStringLiteral("ppLabelBearer"), {0, 10, 40, 5}, QString());
    // Text set by code through setText prints exactly as given.
    report.find<Label>(QStringLiteral("ppLabelBearer"))->setText(QStringLiteral("BEARER"));
    auto &words = report.main.detail.addLabel(QStringLiteral("ppLabelAmountWord"), {0, 20, 60, 5}, QString());
    words.wordWrap = true;
    // Too long for the 60 mm label on one line, so word wrap splits it.
    words.setText(QStringLiteral("ONE THOUSAND TWO HUNDRED AND THIRTY FOUR AND CENTS FIFTY ONLY"));

    const auto pages = report.generate();
    EXPECT_EQ(pages->texts(QStringLiteral("ppLabelCaption")), QStringList({"持票人"}));
    EXPECT_EQ(pages->texts(QStringLiteral("ppLabelBearer")), QStringList({"BEARER"}));
    const QStringList lines = pages->texts(QStringLiteral("ppLabelAmountWord"));
    EXPECT_GE(lines.size(), 2);
    // Joined with single spaces, the lines give back the sentence, so the wrap broke only at
    // spaces and lost no words.
    EXPECT_EQ(lines.join(' '), QStringLiteral("ONE THOUSAND TWO HUNDRED AND THIRTY FOUR AND CENTS FIFTY ONLY"));
    EXPECT_EQ(pages->pageCount(), 1);
}

TEST(Generation, PipelinesCloseOnlyWhatTheRunOpened)
{
    MemoryPipeline closedBefore(QStringLiteral("ppA"), {"X"}, {{1}});
    MemoryPipeline openBefore(QStringLiteral("ppB"), {"X"}, {{2}});
    MemoryPipeline notOpened(QStringLiteral("ppOpening"), {"X"}, {{3}});
    // Opened by the test before the run.
    openBefore.open();
    // With openDataSource false the run does not open it, so its field prints nothing.
    notOpened.openDataSource = false;
    Report report;
    for (Pipeline *p : std::initializer_list<Pipeline *>{&closedBefore, &openBefore, &notOpened})
        report.addPipeline(*p);
    report.main.pipeline = closedBefore.name();
    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    report.main.detail.addDBText(QStringLiteral("txtOpening"), {0, 0, 20, 5}, notOpened.name(), QStringLiteral("X"));
    const auto pages = report.generate();
    EXPECT_FALSE(closedBefore.isOpen());
    // The run opened closedBefore exactly once and closed it again.
    EXPECT_EQ(closedBefore.openCount, 1);
    EXPECT_TRUE(openBefore.isOpen());
    // Open before the run, so the run leaves it open and never closes it.
    EXPECT_EQ(openBefore.closeCount, 0);
    EXPECT_FALSE(notOpened.isOpen());
    EXPECT_TRUE(pages->texts(QStringLiteral("txtOpening")).isEmpty());
}

TEST(Generation, PageCacheSpillsToATemporaryFileAndReadsBackTheSamePages)
{
    // 400 rows on 60 mm pages: 47.3 mm of body holds 9 lines of 5 mm, so about 45 pages.
    MemoryPipeline rows(QStringLiteral("ppRows"), {"No"});
    for (int i = 0; i < 400; ++i)
        rows.addRow({i});
    // The same layout is built into both reports, so only the memory budget differs between them.
    auto build = [&](Report &report) {
        report.addPipeline(rows);
        report.page = PageSetup::custom(100, 60);
        report.main.pipeline = rows.name();
        report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
        report.main.detail.addDBText(QStringLiteral("txtNo"), {0, 0, 20, 5}, rows.name(), QStringLiteral("No"));
    };
    Report inMemory, spilled;
    build(inMemory);
    build(spilled);
    // 4096 bytes is far below what the pages need, which forces pages out to the temporary file.
    spilled.pageMemoryBudget = 4096;
    const auto a = inMemory.generate();
    const auto b = spilled.generate();
    EXPECT_EQ(a->spilledPageCount(), 0);
    EXPECT_GT(b->spilledPageCount(), 0);
    // Memory in use may exceed the budget by up to 8192 bytes of slack.
    EXPECT_LE(b->memoryInUse(), 4096 + 8192);
    // pageText must match for both reports, so spilled pages read back unchanged.
    EXPECT_EQ(pageText(*a), pageText(*b));
}

// A page footer with the group's sum and a running variable: the page a group ends on shows that
// group's figures, however the page came to end (a group starting a page, a group header that does
// not fit, a kept group moved whole), and a plain overflow does not count the next page's first line.
// A report-wide sum in the page header brings forward what the previous page ended on.
TEST(Generation, PageBandSumsAndVariablesShowTheFiguresOfTheirOwnPage)
{
    struct Case
    {
        const char *what;
        bool grouped, newPage, keep;
        double headerHeight;
        QStringList expected;
    } cases[] = {
        {"new page per group", true, true, false, 6, {"8.00", "80.00"}},
        {"kept group moved whole", true, false, true, 6, {"8.00", "80.00"}},
        {"group header does not fit", true, false, false, 20, {"8.00", "80.00"}},
        // 15 lines of 5 mm fill the 81.3 mm body below the 6 mm header.
        {"plain overflow", false, false, false, 6, {"78.00", "88.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPipeline rows(QStringLiteral("rows"), {"C", "Amount"});
        // Eight rows of 1.0 for A, then eight of 10.0 that either form group B or, in the plain
        // case, continue A.
        for (int i = 0; i < 8; ++i)
            rows.addRow({"A", 1.0});
        for (int i = 0; i < 8; ++i)
            rows.addRow({c.grouped ? "B" : "A", 10.0});
        Report report;
        report.addPipeline(rows);
        // 106 − 12.7 gives 93.3 mm of body; less the 6 mm page header and 6 mm page footer, 81.3
        // mm is left.
        report.page = PageSetup::custom(100, 106); // 93.3 mm of body less the header and footer
        report.pageHeader = Band(QStringLiteral("ph"), 6);
        // No reset group, so the sum runs over the report, and the header on page two shows what
        // page one ended on.
        addSum(report.pageHeader, QStringLiteral("headSum"), 0, 0, rows.name(), QStringLiteral("Amount"));
        report.pageFooter = Band(QStringLiteral("pf"), 6);
        // Reset per group g, so each page shows the figures of its own group: 8 × 1 = 8.00 for A
        // and 8 × 10 = 80.00 for B.
        auto &sum = addSum(report.pageFooter, QStringLiteral("footSum"), 0, 0, rows.name(), QStringLiteral("Amount"),
                           QStringLiteral("g"));
        auto &run = report.pageFooter.add<Variable>(QStringLiteral("footRun"), {40, 0, 30, 5});
        run.displayFormat = sum.displayFormat;
        run.calcPipeline = rows.name();
        // Resets at each start of group g, in step with footSum's reset.
        run.resetOn = Timing::GroupStart;
        run.resetGroup = QStringLiteral("g");
        run.onCalc = [&rows](Variable &v) { v.add(rows.value(QStringLiteral("Amount")).toDouble()); };
        report.main.pipeline = rows.name();
        Group g{QStringLiteral("g"), rows.name(), QStringLiteral("C")};
        g.newPage = c.newPage;
        // Kept case: A uses 6 + 40 + 6 = 52 mm, and B needs another 52, more than the 29.3 left,
        // so B moves whole.
        g.keepTogether = c.keep;
        // In the 20 mm header case, A uses 20 + 8 × 5 + 6 = 66 mm, leaving 15.3 mm, too little for
        // B's header, so B starts page two.
        g.header = Band(QStringLiteral("gh"), c.headerHeight);
        g.header.addDBText(QStringLiteral("txtC"), {0, 0, 20, 5}, rows.name(), QStringLiteral("C"));
        g.footer = Band(QStringLiteral("gf"), 6);
        report.main.groups.push_back(std::move(g));
        report.main.detail = Band(QStringLiteral("d"), 5);
        report.main.detail.addDBText(QStringLiteral("t"), {0, 0, 20, 5}, rows.name(), QStringLiteral("Amount"));

        const auto pages = report.generate();
        ASSERT_EQ(pages->pageCount(), 2);
        // Plain case: page one holds 8 ones and 7 tens, 78. Group A continues on page two with one
        // more ten, making 88.
        EXPECT_EQ(pages->texts(QStringLiteral("footSum")), c.expected);
        EXPECT_EQ(pages->texts(QStringLiteral("footRun")), c.expected);
        // The header on page one shows nothing summed yet; on page two it shows where page one
        // ended.
        EXPECT_EQ(pages->texts(QStringLiteral("headSum")), QStringList({"0.00", c.expected[0]}));
    }
}

// A group with an empty header whose footer names the customer: a customer whose group printed no
// band of its own (kept without lines, or its lines hidden) still gets its own name in its footer.
TEST(Generation, GroupFooterShowsItsOwnGroupsRecordAlsoWhenTheGroupPrintedNoBand)
{
    struct Case
    {
        const char *what;
        bool bHasLines, hideB;
    } cases[] = {{"kept without lines", false, false}, {"its only line hidden", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryPipeline customers(QStringLiteral("cust"), {"Code", "Name"}, {{"A", "Alder"}, {"B", "Birch"}});
        MemoryPipeline lines(QStringLiteral("lines"), {"Code", "Amount"}, {{"A", 1.0}});
        // Without this row B has no lines, but it is kept because skipWhenNoRecords is false.
        if (c.bHasLines)
            lines.addRow({"B", 2.0});
        lines.followMaster(&customers, QStringLiteral("Code"), QStringLiteral("Code"));
        lines.master = &customers;
        lines.skipWhenNoRecords = false;
        Report report;
        report.addPipeline(customers);
        report.addPipeline(lines);
        report.main.pipeline = lines.name();
        Group g{QStringLiteral("g"), customers.name(), QStringLiteral("Code")};
        g.footer = Band(QStringLiteral("ftr"), 5);
        g.footer.addDBText(QStringLiteral("txtFooterName"), {0, 0, 40, 5}, customers.name(), QStringLiteral("Name"));
        report.main.groups.push_back(std::move(g));
        report.main.detail = Band(QStringLiteral("det"), 5);
        report.main.detail.addDBText(QStringLiteral("txtAmt"), {0, 0, 30, 5}, lines.name(), QStringLiteral("Amount"));
        // The band is hidden by the customer's code, so B's only line is hidden.
        if (c.hideB)
            report.main.detail.beforePrint = [&customers](Band &b) {
                b.visible = customers.value(QStringLiteral("Code")).toString() != QLatin1String("B");
            };

        const auto pages = report.generate();
        // Each footer shows its own customer's name, Birch included.
        EXPECT_EQ(pages->texts(QStringLiteral("txtFooterName")), QStringList({"Alder", "Birch"}));
        // A's 1.0 prints as "1", since the text has no display format.
        EXPECT_EQ(pages->texts(QStringLiteral("txtAmt")), QStringList({"1"}));
    }
}

// Only a sub-report printed per record (in the detail band) leaves out a master record whose
// detail is empty; one in the title, the summary, a group band or a page band never drops records.
TEST(Generation, SubReportOutsideTheDetailBandNeverDropsMainRecords)
{
    for (const char *where : {"title", "summary", "group footer", "page header", "detail"}) {
        SCOPED_TRACE(where);
        // B has no notes, and notes keeps its default skipping.
        MemoryPipeline customers(QStringLiteral("cust"), {"Code"}, {{"A"}, {"B"}});
        MemoryPipeline notes(QStringLiteral("notes"), {"Code", "Text"}, {{"A", "note"}});
        notes.followMaster(&customers, QStringLiteral("Code"), QStringLiteral("Code"));
        notes.master = &customers; // skipping when empty, as by default
        Report report;
        report.addPipeline(customers);
        report.addPipeline(notes);
        report.main.pipeline = customers.name();
        Group g{QStringLiteral("g"), customers.name(), QStringLiteral("Code")};
        // A zero-height group footer that prints nothing of its own but can still host the
        // sub-report.
        g.footer = Band(QStringLiteral("gf"), 0);
        report.main.groups.push_back(std::move(g));
        report.main.detail = Band(QStringLiteral("d"), 5);
        report.main.detail.addDBText(QStringLiteral("txtCode"), {0, 0, 20, 5}, customers.name(), QStringLiteral("Code"));
        const QLatin1String place(where);
        // Picks the band that hosts the sub-report for this pass.
        Band &host = place == QLatin1String("title")          ? report.main.title
                     : place == QLatin1String("summary")      ? report.main.summary
                     : place == QLatin1String("group footer") ? report.main.groups[0].footer
                     : place == QLatin1String("page header")  ? report.pageHeader
                                                              : report.main.detail;
        // Raised to at least 10 mm so the sub-report at top 5 with height 5 fits in the host.
        host.height = std::max(host.height, 10.0);
        auto &sub = host.add<SubReport>(QStringLiteral("sub"), {0, 5, 50, 5});
        sub.child->pipeline = notes.name();
        sub.child->detail = Band(QStringLiteral("sd"), 5);
        sub.child->detail.addDBText(QStringLiteral("txtNote"), {0, 0, 20, 5}, notes.name(), QStringLiteral("Text"));

        const auto pages = report.generate();
        // B drops only when the host is the detail band.
        EXPECT_EQ(pages->texts(QStringLiteral("txtCode")),
                  place == QLatin1String("detail") ? QStringList{"A"} : QStringList({"A", "B"}));
    }
}

// A page header hidden from its event and a page footer hidden for the run take no room.
TEST(Generation, HiddenPageHeaderOrFooterTakesNoHeight)
{
    for (const bool hideHeader : {true, false}) {
        SCOPED_TRACE(hideHeader ? "header hidden on each page" : "footer hidden for the run");
        MemoryPipeline rows(QStringLiteral("rows"), {"N"});
        for (int i = 0; i < 20; ++i)
            rows.addRow({i});
        Report report;
        report.addPipeline(rows);
        report.page = PageSetup::custom(100, 100); // 87.3 mm of body
        // 40 mm page header and footer, so hiding either one must free 40 mm.
        report.pageHeader = Band(QStringLiteral("ph"), 40);
        report.pageHeader.addLabel(QStringLiteral("lblHeader"), {0, 0, 20, 5}, QStringLiteral("H"));
        report.pageFooter = Band(QStringLiteral("pf"), 40);
        report.pageFooter.addLabel(QStringLiteral("lblFooter"), {0, 0, 20, 5}, QStringLiteral("F"));
        // The header is hidden from beforePrint on each page; otherwise the footer is hidden for
        // the whole run through visible.
        if (hideHeader)
            report.pageHeader.beforePrint = [](Band &b) { b.visible = false; };
        else
            report.pageFooter.visible = false;
        report.main.pipeline = rows.name();
        report.main.detail = Band(QStringLiteral("d"), 5);
        report.main.detail.addDBText(QStringLiteral("t"), {0, 0, 20, 5}, rows.name(), QStringLiteral("N"));

        const auto pages = report.generate();
        EXPECT_TRUE(pages->texts(QString::fromLatin1(hideHeader ? "lblHeader" : "lblFooter")).isEmpty());
        const auto tops = topsOnPage(*pages, 0, QStringLiteral("t"));
        ASSERT_FALSE(tops.empty());
        // With the header hidden, the first line starts at the top margin. With only the footer
        // hidden, the 40 mm header still sits above it.
        EXPECT_NEAR(tops[0], report.page.marginsMm.top() + (hideHeader ? 0 : 40), 0.01);
        // The one band left takes 40 mm: 47.3 mm of body hold 9 lines.
        EXPECT_EQ(tops.size(), 9u);
    }
}

// A stock list with a picture set per record and a logo blob in the page header: the pictures count
// against the page cache's budget and spill with the pages, and every page reads its own back.
TEST(Generation, PicturesCountAgainstThePageBudgetAndSpillWithThePages)
{
    // company's single row holds a 120 × 40 blue PNG logo.
    MemoryPipeline company(QStringLiteral("company"), {"Logo"}, {{pngBlob({120, 40}, Qt::blue)}});
    MemoryPipeline rows(QStringLiteral("rows"), {"N"});
    for (int i = 0; i < 120; ++i)
        rows.addRow({i});
    Report report;
    report.addPipeline(company);
    report.addPipeline(rows);
    // Each 128 × 128 ARGB32 picture takes 128 × 128 × 4 = 65,536 bytes.
    report.pageMemoryBudget = 256 << 10; // four of the 64 KB pictures
    report.pageHeader = Band(QStringLiteral("ph"), 12);
    auto &header = report.pageHeader.add<Image>(QStringLiteral("imgLogo"), {0, 0, 30, 10});
    header.pipeline = company.name();
    header.field = QStringLiteral("Logo");
    report.main.pipeline = rows.name();
    // A 40 mm detail band keeps the records per page few, so 120 records give more than ten pages.
    report.main.detail = Band(QStringLiteral("d"), 40);
    report.main.detail.addDBText(QStringLiteral("txtN"), {50, 0, 20, 5}, rows.name(), QStringLiteral("N"));
    auto &picture = report.main.detail.add<Image>(QStringLiteral("ppImage1"), {0, 0, 40, 40});
    // Each record gets a fresh image whose red channel equals N (0–119, within 0–255), and it
    // replaces the detail image's picture before the band prints.
    rows.onRecordChange = [&](Pipeline &p) {
        QImage made(128, 128, QImage::Format_ARGB32);
        made.fill(QColor::fromRgb(p.value(QStringLiteral("N")).toInt(), 0, 0));
        picture.picture = made;
    };

    const auto pages = report.generate();
    ASSERT_GT(pages->pageCount(), 10);
    EXPECT_GT(pages->spilledPageCount(), 0);
    // Memory in use may exceed the budget by up to eight pictures' worth.
    EXPECT_LE(pages->memoryInUse(), report.pageMemoryBudget + 8 * (128 * 128 * 4));
    QStringList shown;
    for (int i = 0; i < pages->pageCount(); ++i) {
        const Page page = pages->page(i);
        // The page's pictures, keyed by the items' image ids, for spilled pages as well as kept
        // ones.
        const auto images = pages->imagesOf(page);
        int logos = 0;
        for (const PageItem &item : page.items) {
            if (item.kind != PageItem::Kind::Image)
                continue;
            const QImage image = images.value(item.image);
            // The logo is told apart from the row pictures by its component's name.
            if (pages->name(item.component) == QLatin1String("imgLogo")) {
                ++logos;
                EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
            } else {
                shown << QString::number(image.pixelColor(0, 0).red());
            }
        }
        // The logo blob repeats in every page header, once per page.
        EXPECT_EQ(logos, 1) << "page " << i;
    }
    // The red channel of each shown picture must equal the number printed beside it, so each page
    // reads back its own pictures, in row order.
    EXPECT_EQ(shown, pages->texts(QStringLiteral("txtN")));
    EXPECT_EQ(shown.size(), 120);
}

} // namespace
