// The check every report-dialog test's runs go through: it must see texts that run together, however
// they are aligned, and anything printed near the paper's edge, and pass a page that keeps both rules.
#include <gtest/gtest.h>

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "tests/support/LayoutCheck.h"

using namespace report;

namespace {

QStringList faultsOf(const std::function<void(Band&)>& place, QMarginsF margins = QMarginsF(10, 10, 10, 10)) {
  Report report;
  report.page = PageSetup::custom(100, 50);
  report.page.marginsMm = margins;
  report.main.detail = Band(QStringLiteral("detail"), 20);
  place(report.main.detail);
  return testsupport::layoutFaults(*report.generate());
}

}  // namespace

TEST(LayoutCheck, FindsTextsThatRunTogetherAndPrintsNearTheEdge) {
  const struct {
    const char* what;
    std::function<void(Band&)> place;
    const char* fault;  // empty: none
  } cases[] = {
      {"apart",
       [](Band& b) {
         b.addLabel("a", {0, 0, 30, 5}, "Amount");
         b.addLabel("b", {40, 0, 30, 5}, "Profit");
       },
       ""},
      {"a text wider than its box",
       [](Band& b) {
         b.addLabel("a", {0, 0, 10, 5}, "Customer Code");
         b.addLabel("b", {12, 0, 30, 5}, "Net");
       },
       "overlap"},
      {"right-aligned up to the next",
       [](Band& b) {
         b.addLabel("a", {0, 0, 30, 5}, "Amount").alignment = Qt::AlignRight;
         b.addLabel("b", {30, 0, 30, 5}, "Profit");
       },
       "touch"},
      {"one above the other",
       [](Band& b) {
         b.addLabel("a", {0, 0, 60, 5}, "Amount");
         b.addLabel("b", {0, 6, 60, 5}, "Profit");
       },
       ""},
      {"a rule across the printable width",
       [](Band& b) {
         b.add<Shape>("rule", {0, 0, 80, 0}).form = Shape::Form::HorizontalLine;
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList faults = faultsOf(c.place);
    if (*c.fault)
      EXPECT_TRUE(faults.size() == 1 && faults.front().endsWith(QLatin1String(c.fault)))
          << faults.join('\n').toStdString();
    else
      EXPECT_EQ(faults, QStringList());
  }
  // 4 mm from the left edge, and a rule to 1 mm from the right one.
  const QStringList edges = faultsOf(
      [](Band& b) {
        b.addLabel("a", {0, 0, 30, 5}, "Marks");
        b.add<Shape>("rule", {40, 2, 55, 0}).form = Shape::Form::HorizontalLine;
      },
      QMarginsF(4, 10, 4, 10));
  ASSERT_EQ(edges.size(), 2) << edges.join('\n').toStdString();
  EXPECT_TRUE(edges[0].contains(QLatin1String("\"Marks\" at 4.0,")));
  EXPECT_TRUE(edges[1].contains(QLatin1String("rule at 44.0,12.0 to 99.0,12.0")));
}
