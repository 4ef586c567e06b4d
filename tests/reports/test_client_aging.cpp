// The customer aging report: customers with a balance above 0.005, their open items in five bands of
// days past due at today's date, the band totals; and the four receivables dialogs' table entries.
#include "ReportsFixture.h"

#include "platform/report/PageModel.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/AgingBands.h"
#include "reports/TDlgClientAging.h"
#include "tests/support/QueryText.h"

#include <QRandomGenerator>

using namespace reportstest;

namespace {

const QDateTime now(QDate(2026, 3, 31), QTime(10, 0));

class ClientAgingTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        seedJournal();
    }

    const report::PageModel &preview()
    {
        auto dialog = std::make_unique<TDlgClientAging>(context());
        dialog->FormShow();
        dialog->ppReport1.printDateTime = printTime;
        dialog->BitBtnPreviewClick();
        EXPECT_EQ(dialog->FToDay, now.date());
        EXPECT_FALSE(runner.runs.empty());
        dialog->done(0);
        return lastPages();
    }

    QStringList bandsOf(const report::PageModel &pages, const char *prefix)
    {
        QStringList bands;
        for (int i = 0; i < reports::agingBandCount; ++i)
            bands << pages.texts(QLatin1String(prefix) + QString::number(i)).join(QLatin1Char('|'));
        return bands;
    }

    static double amountOf(QString text)
    {
        const bool negative = text.startsWith(QLatin1Char('('));
        text.remove(QLatin1Char(',')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        return negative ? -text.toDouble() : text.toDouble();
    }

    sys::FixedClock clock{now};
};

} // namespace

TEST_F(ClientAgingTest, BandsAtTodayForCustomersWithADebitBalance)
{
    seedAgingItems(QStringLiteral("A001"), now.date());
    addClient(QStringLiteral("A003"), QStringLiteral("Tiny Balance"), 0.004);
    addClient(QStringLiteral("A004"), QStringLiteral("In Credit"), -10);
    seedAgingItems(QStringLiteral("A003"), now.date());
    seedAgingItems(QStringLiteral("A004"), now.date());
    addOpenItem({QStringLiteral("B-1"), QStringLiteral("A002"), QDate(2026, 1, 5), QDate(2026, 2, 4), 75.5});
    const report::PageModel &pages = preview();
    // C001 owes nothing (credit), B001 has a zero balance: both left out, as are A003 and A004.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextClientCode")), QStringList({"A001", "A002"}));
    // Without a date condition the item dated after today counts as current; A002's empty bands print
    // nothing.
    EXPECT_EQ(bandsOf(pages, "ppDBTextBand"), QStringList({"515.00", "12.00", "48.00|75.50", "192.00", "316.00"}));
    EXPECT_EQ(bandsOf(pages, "ppDBCalcBand"), QStringList({"515.00", "12.00", "123.50", "192.00", "316.00"}));
    EXPECT_EQ(pages.setup().orientation, QPageLayout::Landscape);
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("client-aging")));
}

TEST_F(ClientAgingTest, EachCustomersBandsAddUpToTheResidueOfHisOpenItems)
{
    // Invoices posted as the invoice window posts them (due 30 days on), some then paid in part or whole.
    QRandomGenerator random(43);
    std::vector<PostedInvoice> invoices;
    for (int i = 0; i < 40; ++i)
        invoices.push_back({QStringLiteral("RI%1").arg(i, 3, 10, QLatin1Char('0')), QStringList{"A001", "A002"}.at(int(random.bounded(2))),
                            now.date().addDays(-int(random.bounded(200))), double(random.bounded(1, 50000)) / 100});
    postInvoices(invoices);
    for (const PostedInvoice &invoice : invoices)
        if (random.bounded(3) == 0)
            execute(QStringLiteral("UPDATE \"Arunpay\" SET \"Paid\" = round(\"ItemTotal\" * :F, 2) WHERE \"InvoiceNo\" = :I"),
                    {{QStringLiteral("F"), random.bounded(2) ? 1.0 : 0.25}, {QStringLiteral("I"), invoice.invoiceNo}});
    QMap<QString, double> residue;
    for (const QString client : {"A001", "A002"})
        residue[client] = testsupport::firstValue(dm->dsOndrel,
                                                  QStringLiteral("select sum(\"ItemTotal\" - \"Paid\") from \"Arunpay\""
                                                                 " where \"ClientCode\" = '%1'").arg(client))
                              .toDouble();
    const report::PageModel &pages = preview();
    ASSERT_EQ(pages.pageCount(), 1);
    // Every item falls in exactly one band: each customer's line adds up to his residue.
    QMap<float, QString> lines;
    QMap<QString, double> bands;
    const report::Page page = pages.page(0);
    for (const report::PageItem &item : page.items)
        if (pages.name(item.component) == QLatin1String("ppDBTextClientCode"))
            lines[item.y] = item.text;
    for (const report::PageItem &item : page.items)
        if (pages.name(item.component).startsWith(QLatin1String("ppDBTextBand")) && lines.contains(item.y))
            bands[lines[item.y]] += amountOf(item.text);
    ASSERT_EQ(lines.values(), QStringList({"A001", "A002"}));
    for (const QString &client : lines.values())
        EXPECT_NEAR(bands[client], residue[client], 0.001) << client.toStdString();
}
