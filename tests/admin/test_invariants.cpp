// The invariants of the derived data: random document sequences through the posting rules leave nothing to
// report, each kind of damage is reported with its rule, table and key, and the open items' recalculation
// keeps the credit of returns, caps overpaid items and leaves foreign items as posted.
//
// TOLVANE_RANDOM_SEED and TOLVANE_RANDOM_LENGTH run the property over another seed or a longer sequence.
#include "admin/Invariants.h"

#include "data/InvoiceCalc.h"
#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/InstalledDataFolder.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RandomDocuments.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using invariants::Finding;
using invariants::Findings;
using money::Scaled;

namespace {

class InvariantsTest : public ::testing::Test {
protected:
    void SetUp() override { start(seed); }
    void TearDown() override
    {
        generator.reset();
        dm.reset();
        CurrentUserID.clear();
        PeriodCount = 0;
    }

    void start(unsigned s)
    {
        generator.reset();
        dm.reset();
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(testsupport::copyInstalledData(folder->path()));
        dm = std::make_unique<TdmMasterData>();
        dm->connectDataFolder(folder->path());
        dm->now = [] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); };
        CurrentUserID = QStringLiteral("CLERK");
        ResaveMode = false;
        generator = std::make_unique<testsupport::RandomDocuments>(*dm, s);
        generator->prepare();
    }

    Findings findings() { return invariants::check(dm->dsOndrel, PeriodCount); }
    static QString texts(const Findings& found)
    {
        QStringList lines;
        for (const Finding& f : found)
            lines << f.text();
        return lines.join(QLatin1Char('\n'));
    }
    void execute(const QString& sql) { dm->dsOndrel.execute(sql); }
    QString value(const QString& sql)
    {
        db::Query q;
        q.setDatabase(&dm->dsOndrel);
        q.setSql(sql);
        q.open();
        return q.eof() ? QString() : q.fields()[0]->asString();
    }

    unsigned seed = 20261217;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TdmMasterData> dm;
    std::unique_ptr<testsupport::RandomDocuments> generator;
};

}  // namespace

// After every step of a random sequence, nothing to report; the sequence covers every document kind.
TEST_F(InvariantsTest, RandomDocumentsLeaveNothingToReport)
{
    const unsigned s = testsupport::RandomDocuments::seedFromEnvironment(seed);
    const int length = testsupport::RandomDocuments::lengthFromEnvironment(160);
    if (s != seed)
        start(s);
    for (int step = 0; step < length; ++step) {
        generator->step();
        const Findings found = findings();
        if (!found.empty()) {
            const QStringList& history = generator->history();
            FAIL() << "TOLVANE_RANDOM_SEED=" << s << " TOLVANE_RANDOM_LENGTH=" << step + 1 << "\nlast steps:\n"
                   << history.mid(std::max(0, int(history.size()) - 8)).join('\n').toStdString() << "\nfindings:\n"
                   << texts(found).toStdString();
        }
    }
    if (s != seed || length < 160)
        return;
    // The fixed run's coverage: a shortened generator would pass the property emptily.
    for (const char* table : {"invoice", "SR", "DN", "purchase", "VR", "GR", "stockadj", "ARPAID", "ApPaid", "aropen",
                              "ApOpen", "GLITEM"})
        EXPECT_NE(value(QStringLiteral("select count(*) from \"%1\"").arg(QLatin1StringView(table))), QStringLiteral("0"))
            << table;
    EXPECT_NE(value("select count(*) from \"ARPAID\" p join \"Arunpay\" u on u.\"InvoiceNo\" = p.\"InvoiceNo\" "
                    "where u.\"Type\" = 'SR'"),
              QStringLiteral("0"))
        << "a receipt allocated to a return";
    EXPECT_NE(value("select count(*) from \"ARPAID\" p join \"Arunpay\" u on u.\"InvoiceNo\" = p.\"InvoiceNo\" "
                    "where u.\"Type\" = 'Opening'"),
              QStringLiteral("0"))
        << "a receipt allocated to an opening";
    EXPECT_NE(value("select count(*) from \"Arunpay\" where \"CurRate\" <> 1 and \"ForPaid\" <> 0"), QStringLiteral("0"))
        << "foreign items paid";
    EXPECT_NE(value("select count(*) from \"JNL\" where \"Source\" = 'Inv'"), QStringLiteral("0"));
    EXPECT_TRUE(generator->history().join('\n').contains(QStringLiteral("(ledger link off)")));
}
