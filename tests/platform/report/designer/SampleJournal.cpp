/*
 * Builds a fixed report fixture from two in-memory pipelines: journal rows with client code,
 * number and amount, and a one-row company table. The constructor registers both pipelines, then
 * fills the page header, a group on client code with a header and a subtotal footer, the detail
 * band and a page footer with a page number. The two helpers call generate() on the report they
 * are given and read the resulting pages: one collects a component's printed texts, the other
 * finds the left edge of a component's first printed item.
 */
#include "SampleJournal.h"

#include "platform/report/PageModel.h"

namespace designertest {

using namespace report;

// The rows are already ordered by client (C001, C001, C002), so grouping on ClientCode gives two
// groups: C001 with amounts 1250.5 and -200.0, C002 with 99.99.
SampleJournal::SampleJournal()
    : journal(QStringLiteral("plJournal"),
              {QStringLiteral("ClientCode"), QStringLiteral("JnlNo"), QStringLiteral("Amount")},
              {{QStringLiteral("C001"), QStringLiteral("J1"), 1250.5},
               {QStringLiteral("C001"), QStringLiteral("J2"), -200.0},
               {QStringLiteral("C002"), QStringLiteral("J3"), 99.99}}),
      company(QStringLiteral("plCompany"), {QStringLiteral("EName")}, {{QStringLiteral("Pelmark Trading")}})
{
    // Registering the pipelines lets components refer to them by the names given at construction,
    // "plJournal" and "plCompany".
    report.addPipeline(journal);
    report.addPipeline(company);
    report.page.documentName = QStringLiteral("Account Receivable Journal Report");
    // A fixed print time keeps the generated pages independent of the moment the test runs.
    report.printDateTime = QDateTime(QDate(2026, 12, 16), QTime(9, 30));

    report.pageHeader.height = 15;
    // Rectangles are {left, top, width, height}; the title at top 6 sits below the 5-high company
    // name and inside the 15-high header.
    report.pageHeader.addDBText(QStringLiteral("ppCompanyName"), {0, 0, 80, 5}, QStringLiteral("plCompany"),
                                QStringLiteral("EName"));
    report.pageHeader.addLabel(QStringLiteral("ppTitle"), {0, 6, 80, 5}, QStringLiteral("Account Receivable Journal"));

    report.main.pipeline = QStringLiteral("plJournal");
    Group group(QStringLiteral("grpClient"), QStringLiteral("plJournal"), QStringLiteral("ClientCode"));
    group.header = Band(QStringLiteral("ppGroupHeaderBand1"), 6);
    group.header.addDBText(QStringLiteral("ppClientCode"), {0, 0, 30, 5}, QStringLiteral("plJournal"),
                           QStringLiteral("ClientCode"));
    group.footer = Band(QStringLiteral("ppGroupFooterBand1"), 6);
    // The footer calc reads Amount from plJournal and resets at each grpClient break, so it prints
    // once per client group. In the display format, the part after ';' is used for negative
    // values, so -200.0 prints as (200.00).
    DBCalc &sum = group.footer.add<DBCalc>(QStringLiteral("ppSubTotal"), {60, 0, 30, 5});
    sum.pipeline = QStringLiteral("plJournal");
    sum.field = QStringLiteral("Amount");
    sum.displayFormat = QStringLiteral("#,0.00;(#,0.00)");
    sum.resetGroup = QStringLiteral("grpClient");
    // The group is moved in only after its header and footer are complete.
    report.main.groups.push_back(std::move(group));

    report.main.detail = Band(QStringLiteral("ppDetailBand1"), 5);
    report.main.detail.addDBText(QStringLiteral("ppJnlNo"), {0, 0, 25, 5}, QStringLiteral("plJournal"),
                                 QStringLiteral("JnlNo"));
    // The returned reference sets the alignment after the call; the column at left 60, width 30
    // lines up with the subtotal.
    DBText &amount = report.main.detail.addDBText(QStringLiteral("ppAmount"), {60, 0, 30, 5},
                                                  QStringLiteral("plJournal"), QStringLiteral("Amount"),
                                                  QStringLiteral("#,0.00;(#,0.00)"));
    amount.alignment = Qt::AlignRight;

    report.pageFooter.height = 6;
    report.pageFooter.addLabel(QStringLiteral("ppPageCaption"), {150, 0, 15, 5}, QStringLiteral("Page:"));
    // The page number starts at 166, just right of the "Page:" label, which ends at 165.
    report.pageFooter.add<SystemVariable>(QStringLiteral("ppPageNo"), {166, 0, 20, 5});
    report.keepAsBuiltIn();
}

QStringList printed(Report &report, const QString &component)
{
    return report.generate()->texts(component);
}

// Returns -1 when the component printed nowhere, or when no item on its first page maps back to
// its name.
double printedLeft(Report &report, const QString &component)
{
    const auto pages = report.generate();
    const auto indexes = pages->pagesOf(component);
    if (indexes.empty())
        return -1;
    // Only the first page that holds the component is searched, so the result is the left edge of
    // its first item there.
    const Page page = pages->page(indexes.front());
    for (const PageItem &item : page.items)
        if (pages->name(item.component) == component)
            return item.x;
    return -1;
}

} // namespace designertest
