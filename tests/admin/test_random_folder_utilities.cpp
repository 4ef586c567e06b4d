// The year end and the emptying on a folder filled by a random document sequence with the ledger link
// on: afterwards the data is still consistent by the invariants, and the year end's openings agree with
// the balances it rolled.
//
// TOLVANE_RANDOM_SEED and TOLVANE_RANDOM_LENGTH run another seed or a longer sequence.
#include "RandomFolderFixture.h"

#include "admin/Wipe.h"
#include "admin/YearEnd.h"
#include "platform/ui/MessageService.h"

namespace {

using admintest::RandomFolderTest;
using Answer = ui::MessageAnswer;

struct NoProgress : YearEndProgress {
    void showStatus(const QString&) override {}
    void setMaximum(int) override {}
    void setPosition(int) override {}
};

class RandomFolderUtilities : public RandomFolderTest {
protected:
    void fill()
    {
        start(testsupport::RandomDocuments::seedFromEnvironment(fixedSeed));
        generate(testsupport::RandomDocuments::lengthFromEnvironment(80));
        dm->GLLink = true;   // the run ends as it mostly runs: linked to the ledger
        dm->dsOndrel.closeDataSets();
    }
    QString rowsOf(const QString& sql)
    {
        db::Query q;
        q.setDatabase(&dm->dsOndrel);
        q.setSql(sql);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList columns;
            for (const db::Field* f : q.fields())
                columns << f->asString();
            out << columns.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char('\n'));
    }

    ui::ScriptedMessageService boxes{[](const QString& problem) { ADD_FAILURE() << problem.toStdString(); }};
};

TEST_F(RandomFolderUtilities, AfterAYearEndTheDataIsConsistentAndTheOpeningsAreTheBalances)
{
    fill();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(findings(), QString()) << replay();
    const QString stockOnHand = rowsOf("select \"StockCode\", \"StockOnHand\" from \"stock\" order by 1");
    // The chart starts at zero and no document posts to the retained earnings or the opening stock, so
    // the year end must leave every account's balance where it was.
    const QString trialBalance = rowsOf("select \"AccountCode\", round(cast(\"CurrentBal\" as numeric), 2) from \"acchart\" order by 1");
    ASSERT_NE(rowsOf("select count(*) from \"Arunpay\" where \"Type\" <> 'Opening' and abs(\"ItemTotal\" - \"Paid\") >= 0.01"),
              QStringLiteral("0"))
        << "nothing to carry";

    boxes.expect(QStringLiteral("ConfirmYearEndAhead"), Answer::Yes);
    boxes.expect(QStringLiteral("YearEndCompleted"));
    NoProgress progress;
    YearEnd run(*dm, PeriodCount, progress);
    ASSERT_EQ(run.run(QDate(2026, 12, 31)), YearEnd::Outcome::Completed) << replay();

    EXPECT_EQ(findings(), QString()) << replay();
    for (const char* side : {"\"client\" p join (select \"ClientCode\" as c, sum(\"ItemTotal\" - \"Paid\") as s from "
                             "\"Arunpay\" group by 1) u on u.c = p.\"ClientCode\"",
                             "\"vendor\" p join (select \"VendorCode\" as c, sum(\"ItemTotal\" - \"Paid\") as s from "
                             "\"ApUnpay\" group by 1) u on u.c = p.\"VendorCode\""})
        EXPECT_EQ(rowsOf(QStringLiteral("select u.c from %1 where abs(p.\"OpeningBal\" - p.\"CurrentBal\") > 0.001 or "
                                        "abs(p.\"CurrentBal\" - u.s) > 0.001")
                             .arg(QLatin1StringView(side))),
                  QString())
            << replay();
    EXPECT_EQ(rowsOf("select \"StockCode\" from \"stock\" where \"OpeningStock\" <> \"StockOnHand\""), QString()) << replay();
    EXPECT_EQ(rowsOf("select \"StockCode\", \"StockOnHand\" from \"stock\" order by 1"), stockOnHand);
    EXPECT_EQ(rowsOf("select \"AccountCode\", round(cast(\"CurrentBal\" as numeric), 2) from \"acchart\" order by 1"), trialBalance)
        << replay();
}

TEST_F(RandomFolderUtilities, AfterAnEmptyingTheDataIsConsistent)
{
    fill();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(findings(), QString()) << replay();
    boxes.expect(QStringLiteral("ClearAllTransation"), Answer::Yes);
    boxes.expect(QStringLiteral("ClearAllTransation2"), Answer::Yes);
    Wipe wipe(*dm, Wipe::Kind::EmptyTransactions);
    ASSERT_TRUE(wipe.confirm());
    BulkUpdate = true;
    ASSERT_TRUE(wipe.run()) << replay();
    BulkUpdate = false;
    EXPECT_EQ(findings(), QString()) << replay();
    EXPECT_EQ(rowsOf("select count(*) from \"Arunpay\" where \"Type\" <> 'Opening'"), QStringLiteral("0"));
}

}  // namespace
