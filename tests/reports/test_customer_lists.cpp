// The customer information list and mailing labels on the seeded customers: every customer of the
// range, active or not; one label a page in code order; the labels' key range gone after every run.
#include "ReportsFixture.h"

#include "data/dmMData.h"
#include "platform/report/PageModel.h"
#include "platform/report/PagePainter.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgClientInformation.h"
#include "reports/TDlgClientLabel.h"

#include <QAction>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace reportstest;

namespace {

// Every customer gets an address, a contact and the class TR. A002 is made inactive, to show that
// neither list filters on Active.
class CustomerListsTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        seedJournal();
        // Prefixing the customer code makes each first address line distinct, for example "Unit
        // B001", which the PDF test looks for on Cedar's page.
        execute(QStringLiteral("UPDATE \"client\" SET \"EAdd1\" = 'Unit ' || \"ClientCode\", \"EAdd2\" = '8 Harbour Road',"
                               " \"EAdd3\" = 'Wan Chai', \"Contact1\" = 'Ms Chan', \"Class\" = 'TR'"));
        execute(QStringLiteral("UPDATE \"client\" SET \"Active\" = 0 WHERE \"ClientCode\" = 'A002'"));
    }

    // Opens a shown dialog of the given type with the print time pinned, so its pages compare
    // against the stored copy.
    template <class Dialog>
    std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        return dialog;
    }

    // Runs a preview and returns the latest run's pages. An empty run list is flagged, but the
    // pages are still returned.
    const report::PageModel &preview(reports::ReportDialog &dialog)
    {
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }
};

} // namespace

TEST_F(CustomerListsTest, InformationListCoversEveryCustomerOfTheRangeActiveOrNot)
{
    auto dialog = open<TDlgClientInformation>();
    const report::PageModel &pages = preview(*dialog);
    // A002 is listed even though Active was set to 0.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "A002", "B001", "C001"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClass")), QStringList({"TR", "TR", "TR", "TR"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelShipTo")).value(0), QStringLiteral("Ship To:"));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-information")));
}

TEST_F(CustomerListsTest, InformationListClosesOnlyTheCustomerTableItOpened)
{
    // The table is opened before the dialog exists, so the dialog must not close it on done(0).
    dm->taClient.open();
    auto dialog = open<TDlgClientInformation>();
    preview(*dialog);
    dialog->done(0);
    EXPECT_TRUE(dm->taClient.active());
}

TEST_F(CustomerListsTest, LabelsComeOnePerPageInCodeOrderWithTheAddressAndAttn)
{
    auto dialog = open<TDlgClientLabel>();
    // The designer action of the label dialog keeps this object name.
    EXPECT_EQ(dialog->ModifyReportFormat1->objectName(), QStringLiteral("ModifyReportFormat1"));
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.pageCount(), 4);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextEName")),
              QStringList({"Alder Trading Ltd", "Birch Co", "Cedar Inc", "長江貿易公司"}));
    // An address line appears on each of pages 0–3, one label per page.
    EXPECT_EQ(pages.pagesOf(QStringLiteral("ppDBTextEAdd1")), std::vector<int>({0, 1, 2, 3}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelAttn")).value(0), QStringLiteral("Attn:"));
    // The labels carry no title.
    EXPECT_TRUE(pages.texts(QStringLiteral("ppLabelTitle")).isEmpty());
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-label")));
}

TEST_F(CustomerListsTest, AFromCodeWithTheToCodeFollowingPrintsOneLabelAndEveryRunRemovesTheRange)
{
    auto dialog = open<TDlgClientLabel>();
    dialog->wwDBLCFrom->setText(QStringLiteral("B001"));
    // Closing the From list copies B001 into the To code, so the run covers exactly one customer,
    // Cedar Inc.
    Q_EMIT dialog->wwDBLCFrom->closeUp(true);
    const report::PageModel &pages = preview(*dialog);
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextEName")), QStringList({"Cedar Inc"}));
    // The key range set for the run is removed once the run ends.
    EXPECT_FALSE(dm->taClient.hasRange());
    // Forces the next run to fail. The range must still be removed, and all 4 records must be
    // visible again afterwards.
    runner.failNext = true;
    dialog->BitBtnPreviewClick();
    EXPECT_EQ(exceptions.errors.size(), 1);
    exceptions.errors.clear();
    EXPECT_FALSE(dm->taClient.hasRange());
    EXPECT_EQ(dm->taClient.recordCount(), 4);
}

TEST_F(CustomerListsTest, LabelsPdfHasOneLabelSizedPagePerCustomerWithHisAddress)
{
    // The test needs both poppler tools to read the PDF back, and is skipped without them.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    auto dialog = open<TDlgClientLabel>();
    preview(*dialog);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("labels.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(lastPages(), pdf, &error)) << error.toStdString();
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\b")))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    // The label is 88.9 × 38 mm; dividing by 25.4 and multiplying by 72 gives about 252 × 107.7
    // points, checked to within 1 point.
    EXPECT_NEAR(size.captured(1).toDouble(), 88.9 / 25.4 * 72, 1);
    EXPECT_NEAR(size.captured(2).toDouble(), 38 / 25.4 * 72, 1);
    // pdftotext ends each page with a form feed, so splitting on it yields one string per page.
    const QStringList pages = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 4);
    // Page 2 holds Cedar Inc, whose code is B001, because the labels print in code order.
    for (auto [page, name, address] : {std::tuple{0, "Alder Trading Ltd", "Unit A001"}, std::tuple{2, "Cedar Inc", "Unit B001"}}) {
        EXPECT_TRUE(pages.at(page).contains(QLatin1String(name))) << pages.at(page).toStdString();
        EXPECT_TRUE(pages.at(page).contains(QLatin1String(address)));
        EXPECT_TRUE(pages.at(page).contains(QLatin1String("Wan Chai")));
        EXPECT_TRUE(pages.at(page).contains(QLatin1String("Attn:")));
    }
}
