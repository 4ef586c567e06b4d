// The local currency: its set-up on a new installation and the re-basing of every rate when it changes,
// all or nothing.
#include "CodeTableFixture.h"

#include "masters/LocalCurrency.h"

using masterstest::CodeTableTest;

namespace {

// Fixture that opens the company and currency tables for every test in this file.
class LocalCurrencyTest : public CodeTableTest {
protected:
    LocalCurrencyTest()
    {
        dm.taCompany.open();
        dm.taCurrency.open();
    }
    // Seeds HKD at rate 1, RMB at 1.2 and USD at 7.8, with a company whose local currency is HKD;
    // the refreshes let the open tables see rows inserted through SQL.
    void seed()
    {
        execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"EName\", \"CurRate\") values "
                               "('HKD', 'Hong Kong Dollars', 1), ('RMB', 'Renminbi', 1.2), ('USD', 'US Dollars', 7.8)"));
        execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"CurCode\", \"CurName\") values "
                               "('1', 'HKD', 'Hong Kong Dollars')"));
        dm.taCompany.refresh();
        dm.taCurrency.refresh();
    }
    QString rates() { return column(QStringLiteral("select \"CurRate\" from \"currency\" order by \"CurCode\"")); }
    QString company() { return column(QStringLiteral("select \"CurCode\" || ' ' || \"CurName\" from \"company\"")); }
};

}  // namespace

TEST_F(LocalCurrencyTest, ANewInstallationGetsHKDAtRateOneAsItsLocalCurrency)
{
    // Each language starts from empty currency and company tables, so setUpLocalCurrency takes the
    // new-installation path every time and the currency name comes from the translator.
    for (auto [language, name] : {std::pair{lang::Language::English, "Hong Kong Dollars"},
                                  std::pair{lang::Language::TraditionalChinese, "港幣"},
                                  std::pair{lang::Language::SimplifiedChinese, "人民币"}}) {
        execute(QStringLiteral("delete from \"currency\""));
        execute(QStringLiteral("delete from \"company\""));
        dm.taCompany.refresh();
        dm.taCurrency.refresh();
        lang::translator().setLanguage(language);
        setUpLocalCurrency(dm);
        EXPECT_EQ(column(QStringLiteral("select \"CurCode\" || ' ' || \"EName\" from \"currency\"")),
                  QStringLiteral("HKD %1").arg(QString::fromUtf8(name)));
        EXPECT_EQ(rates(), QStringLiteral("1"));
        EXPECT_EQ(company(), QStringLiteral("HKD %1").arg(QString::fromUtf8(name)));
        // The set-up also stamps the company row with version 2.91.
        EXPECT_EQ(column(QStringLiteral("select \"Ver\" from \"company\"")), QStringLiteral("2.91"));
    }
}

// A currency already at rate 1 is the local one and no rate changes; only without one does the first by
// code become local, with every rate re-based on it.
TEST_F(LocalCurrencyTest, WithCurrenciesButNoLocalOneTheOneAtRateOneOrElseTheFirstBecomesLocal)
{
    // Worked case: with EUR at 8.5 and USD at 4.25 and no currency at rate 1, EUR comes first by
    // code and becomes local, so USD is re-based to 4.25 / 8.5 = 0.5.
    const struct {
        const char* currencies;
        const char* company;
        const char* rates;
    } cases[] = {
        {"('HKD', 'Hong Kong Dollars', 1)", "HKD Hong Kong Dollars", "HKD=1.0"},
        {"('HKD', 'Hong Kong Dollars', 1), ('EUR', 'Euro', 8.5)", "HKD Hong Kong Dollars", "EUR=8.5|HKD=1.0"},
        {"('EUR', 'Euro', 8.5), ('USD', 'US Dollars', 7.8), ('HKD', 'Hong Kong Dollars', 1)", "HKD Hong Kong Dollars",
         "EUR=8.5|HKD=1.0|USD=7.8"},
        {"('EUR', 'Euro', 8.5), ('USD', 'US Dollars', 4.25)", "EUR Euro", "EUR=1.0|USD=0.5"},
        {"('EUR', 'Euro', 8.5)", "EUR Euro", "EUR=1.0"},
    };
    // Rates are rounded to six places so divided rates can be compared as text.
    const QString ratesByCode = QStringLiteral("select \"CurCode\" || '=' || round(\"CurRate\", 6) from \"currency\" "
                                         "order by \"CurCode\"");
    for (const auto& c : cases) {
        // The trace names the currencies of the failing case.
        SCOPED_TRACE(c.currencies);
        execute(QStringLiteral("delete from \"currency\""));
        execute(QStringLiteral("delete from \"company\""));
        execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"EName\", \"CurRate\") values ") +
                QLatin1String(c.currencies));
        dm.taCompany.refresh();
        dm.taCurrency.refresh();
        setUpLocalCurrency(dm);
        EXPECT_EQ(company(), QLatin1String(c.company));
        EXPECT_EQ(column(ratesByCode), QLatin1String(c.rates));
    }

    // A company with its currency is left alone.
    execute(QStringLiteral("update \"currency\" set \"CurRate\" = 2"));
    dm.taCurrency.refresh();
    setUpLocalCurrency(dm);
    EXPECT_EQ(company(), QStringLiteral("EUR Euro"));
    EXPECT_EQ(column(ratesByCode), QStringLiteral("EUR=2.0"));

    // A first rate that is not a rate cannot be the unit of the others.
    execute(QStringLiteral("delete from \"company\""));
    // With no company row and the only rate at 0, the set-up shows InvalidCurRate, throws Abort
    // and writes no company row.
    execute(QStringLiteral("update \"currency\" set \"CurRate\" = 0"));
    dm.taCompany.refresh();
    dm.taCurrency.refresh();
    messages.expect(QStringLiteral("InvalidCurRate"));
    EXPECT_THROW(setUpLocalCurrency(dm), db::Abort);
    EXPECT_EQ(column(QStringLiteral("select count(*) from \"company\"")), QStringLiteral("0"));
}

// Worked case: USD at 7.8 becomes 1, HKD becomes 1 / 7.8 and RMB 1.2 / 7.8; the table reads HKD,
// RMB, USD in that order.
TEST_F(LocalCurrencyTest, MakingUSDLocalDividesEveryRateByItsOldRate)
{
    seed();
    ASSERT_TRUE(changeLocalCurrency(dm, QStringLiteral("USD")));
    EXPECT_EQ(company(), QStringLiteral("USD US Dollars"));
    dm.taCurrency.first();
    EXPECT_DOUBLE_EQ(dm.taCurrency.field(u"CurRate").asFloat(), 1 / 7.8);
    dm.taCurrency.next();
    EXPECT_DOUBLE_EQ(dm.taCurrency.field(u"CurRate").asFloat(), 1.2 / 7.8);
    dm.taCurrency.next();
    EXPECT_EQ(dm.taCurrency.field(u"CurRate").asFloat(), 1);
    // All three rows, USD included, are marked as modified by the current user.
    EXPECT_EQ(column(QStringLiteral("select count(*) from \"currency\" where \"ModifiedBy\" = 'SUPERVISOR'")),
              QStringLiteral("3"));
}

TEST_F(LocalCurrencyTest, ARefusedOrFailedChangeLeavesCompanyAndRatesAsTheyWere)
{
    seed();
    // The rates are captured as text before any attempt so every failure can be compared against
    // them.
    const QString before = rates();
    CurrentUserID = QStringLiteral("CLERK");

    // Each right alone is not enough: the one missing is found before anything is written.
    grant(24000, false, true, false);
    messages.expect(QStringLiteral("NoRight"));
    EXPECT_FALSE(changeLocalCurrency(dm, QStringLiteral("USD")));
    // The rights table is emptied between the two attempts, so only one FID's row exists each
    // time.
    execute(QStringLiteral("delete from \"NRight\""));
    grant(29000, false, true, false);
    messages.expect(QStringLiteral("NoRight"));
    EXPECT_FALSE(changeLocalCurrency(dm, QStringLiteral("USD")));
    EXPECT_EQ(rates(), before);
    EXPECT_EQ(company(), QStringLiteral("HKD Hong Kong Dollars"));

    // A write failing half-way through the rates takes the company row back with them.
    grant(24000, false, true, false);
    // The 29000 row from before stays, so adding 24000 gives both rights; the injected write
    // failure then comes out as a DatabaseError, not as a false return.
    dm.dsOndrel.failWriteStatement(3);
    EXPECT_THROW(changeLocalCurrency(dm, QStringLiteral("USD")), db::DatabaseError);
    EXPECT_EQ(rates(), before);
    EXPECT_EQ(company(), QStringLiteral("HKD Hong Kong Dollars"));
    // The open company dataset is brought back to the stored HKD, not left showing the new code.
    EXPECT_EQ(dm.taCompany.field(u"CurCode").asString(), QStringLiteral("HKD")) << "the dataset shows what is stored";
    // The currency table ends in Browse with its controls enabled, so it is still usable after the
    // failure.
    EXPECT_EQ(dm.taCurrency.state(), db::State::Browse);
    EXPECT_FALSE(dm.taCurrency.controlsDisabled());

    // With nothing injected this time, the same change goes through.
    ASSERT_TRUE(changeLocalCurrency(dm, QStringLiteral("USD"))) << "a retry goes through";
    EXPECT_EQ(company(), QStringLiteral("USD US Dollars"));
}
