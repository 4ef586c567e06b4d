// The master-file and code-table rules of the data module: the rights of the code tables, the defaults of
// new records and the stamps, the refused rates, the first document numbers, the stock item's opening
// quantities and its calculated fields.
#include "test_datamodule_fixture.h"

#include <QStringList>

using datamodule_test::DataModuleTest;

namespace {

// Records every box the rules show and answers the questions from `answer`.
class ScriptedPort : public MessagePort {
public:
    // Keeps key and argument joined with nothing between, so a box is expected as, for example,
    // "DeleteRecordVAT".
    void show(Kind, const QString& key, const QString& argument) override { shown << key + argument; }
    bool ask(Kind, const QString& key, const QString& argument) override
    {
        // A question is recorded like any box, then answered with the scripted answer.
        shown << key + argument;
        return answer;
    }
    // Returns the key itself, so no message text is looked up.
    QString text(const QString& key) override { return key; }
    QStringList shown;
    bool answer = true;
};

class MasterRulesTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // Every box the module shows goes to the scripted port for this fixture.
        dm->messages = &port;
        // CLERK and SUPERVISOR exist as users; rights are granted to CLERK only, through grant.
        execute(QStringLiteral("insert into \"NUser\" (\"USERID\") values ('CLERK'), ('SUPERVISOR')"));
    }
    void TearDown() override
    {
        // BulkUpdate is global, so it is cleared here to keep one test's bulk mode out of the
        // next.
        BulkUpdate = false;
        DataModuleTest::TearDown();
    }

    // Gives CLERK a row for fid with Read and INV set and the New, Edit and Delete rights as
    // passed.
    void grant(double fid, bool add, bool edit, bool remove)
    {
        execute(QStringLiteral("insert into \"NRight\" (\"UserID\", \"FID\", \"Read\", \"New\", \"Edit\", \"Delete\", "
                               "\"INV\") values ('CLERK', :f, 1, :n, :e, :d, 1)"),
                {{"f", fid}, {"n", add}, {"e", edit}, {"d", remove}});
    }

    ScriptedPort port;
};

enum class Action { Insert, Edit, Delete };

struct CodeTable {
    const char* table;     // the table's name in SQL
    const char* dataSet;
    // The right's number that grant is called with for this table.
    double fid;
    const char* row;       // columns and values of one row
};

const CodeTable codeTables[] = {
    {"currency", "taCurrency", 24000, "(\"CurCode\", \"CurRate\") values ('USD', 7.8)"},
    {"terms", "taTerms", 26000, "(\"TermsCode\", \"PaymentDays\") values ('30D', 30)"},
    {"pmethods", "taPayment", 25000, "(\"PaymentMethodCode\") values ('CASH')"},
    {"tax", "taTax", 28000, "(\"TaxCode\", \"TaxRate\") values ('VAT', 17)"},
};

}  // namespace

TEST_F(MasterRulesTest, CodeTablesNeedTheirRightsOrSupervisor)
{
    struct Case {
        Action action;
        bool rightHeld;
        bool supervisor;
    };
    const Case cases[] = {
        {Action::Insert, true, false},  {Action::Insert, false, false}, {Action::Insert, false, true},
        {Action::Edit, true, false},    {Action::Edit, false, false},   {Action::Edit, false, true},
        {Action::Delete, true, false},  {Action::Delete, false, false}, {Action::Delete, false, true},
    };
    for (const CodeTable& table : codeTables) {
        for (const Case& c : cases) {
            // Each case runs on a fresh module and empty tables, so rights and rows of one case
            // cannot reach the next.
            SetUp();   // a new module on empty tables
            port.shown.clear();
            const int action = static_cast<int>(c.action);
            SCOPED_TRACE(std::string(table.dataSet) + " action " + std::to_string(action) +
                         (c.rightHeld ? " held" : " not held") + (c.supervisor ? " by SUPERVISOR" : ""));
            // Every other right is held, so only the one asked for can refuse.
            grant(table.fid, c.action != Action::Insert || c.rightHeld, c.action != Action::Edit || c.rightHeld,
                  c.action != Action::Delete || c.rightHeld);
            if (c.supervisor)
                CurrentUserID = QStringLiteral("SUPERVISOR");
            // One row is stored so that edit and delete have something to act on.
            execute(QStringLiteral("insert into \"%1\" %2").arg(QLatin1String(table.table), QLatin1String(table.row)));
            const QString before = dump(QLatin1String(table.table));
            db::DataSet& ds = *dm->dataSetByName(QString::fromLatin1(table.dataSet));
            ds.open();

            const bool allowed = c.rightHeld || c.supervisor;
            auto act = [&] {
                switch (c.action) {
                case Action::Insert: ds.append(); break;
                case Action::Edit: ds.edit(); break;
                case Action::Delete: ds.remove(); break;
                }
            };
            if (allowed)
                EXPECT_NO_THROW(act());
            else
                EXPECT_THROW(act(), db::Abort);
            // A refusal shows exactly one NoRight box, keeps the dataset in browse state and
            // leaves the table unchanged.
            if (!allowed) {
                EXPECT_EQ(port.shown, QStringList{QStringLiteral("NoRight")});
                EXPECT_EQ(ds.state(), db::State::Browse);
                EXPECT_EQ(dump(QLatin1String(table.table)), before);
            } else if (c.action == Action::Delete) {
                EXPECT_EQ(ds.recordCount(), 0);
                // Deleting a tax code asks first; the port answers yes by default, so the row
                // goes.
                if (QLatin1String(table.table) == QLatin1String("tax"))
                    EXPECT_EQ(port.shown, QStringList{QStringLiteral("DeleteRecordVAT")});
                else
                    EXPECT_TRUE(port.shown.isEmpty());
            } else {
                EXPECT_TRUE(port.shown.isEmpty());
                EXPECT_EQ(ds.state(), c.action == Action::Insert ? db::State::Insert : db::State::Edit);
                ds.cancel();
            }
        }
    }
}

TEST_F(MasterRulesTest, TaxCodeDeletionAnsweredNoKeepsTheRow)
{
    grant(28000, true, true, true);
    execute(QStringLiteral("insert into \"tax\" (\"TaxCode\") values ('VAT')"));
    dm->taTax.open();
    // Answering no aborts the delete, after the same question was asked.
    port.answer = false;
    EXPECT_THROW(dm->taTax.remove(), db::Abort);
    EXPECT_EQ(port.shown, QStringList{QStringLiteral("DeleteRecordVAT")});
    EXPECT_EQ(dm->taTax.recordCount(), 1);
}

TEST_F(MasterRulesTest, CompanyEditNeedsTheEditRightUnlessBulkUpdating)
{
    execute(QStringLiteral("insert into \"company\" (\"CoCode\", \"EName\") values ('1', 'Old name')"));
    dm->taCompany.open();
    // CLERK holds no right for the company table here, so the edit is refused.
    EXPECT_THROW(dm->taCompany.edit(), db::Abort);
    EXPECT_EQ(port.shown, QStringList{QStringLiteral("NoRight")});
    EXPECT_EQ(dm->taCompany.state(), db::State::Browse);

    BulkUpdate = true;
    dm->taCompany.edit();
    EXPECT_EQ(dm->taCompany.state(), db::State::Edit) << "the data upgrade edits the row without a right";
    dm->taCompany.cancel();
    BulkUpdate = false;

    // Edit alone is enough for editing the company row.
    grant(29000, false, true, false);
    dm->taCompany.edit();
    EXPECT_EQ(dm->taCompany.state(), db::State::Edit);
    dm->taCompany.cancel();

    // A new company row needs no right and carries the data version.
    execute(QStringLiteral("delete from \"company\""));
    dm->taCompany.refresh();
    dm->taCompany.append();
    // The data version is filled in on append and stored with the post.
    EXPECT_EQ(dm->taCompany.field(u"Ver").asString(), QStringLiteral("2.91"));
    dm->taCompany.post();
    EXPECT_EQ(value(QStringLiteral("select \"Ver\" from \"company\"")), QStringLiteral("2.91"));
}

TEST_F(MasterRulesTest, NewRecordsGetTheirDefaults)
{
    dm->taClient.open();
    dm->taClient.append();
    EXPECT_TRUE(dm->taClient.field(u"Active").asBoolean());
    for (const char16_t* zero : {u"CurrentBal", u"OpeningBal", u"CreditLtd", u"DiscountRate"})
        EXPECT_EQ(dm->taClient.field(zero).value(), QVariant(0.0)) << QString::fromUtf16(zero).toStdString();
    dm->taClient.cancel();

    dm->taStock.open();
    dm->taStock.append();
    for (const char16_t* zero : {u"SafetyQty", u"OpeningStock", u"StockOnHand", u"StockOnOrder", u"StockOnPurchase",
                                 u"Capacity", u"MinPrice", u"MaxPrice", u"SellPrice", u"LargeSellPrice", u"PurPrice",
                                 u"LargePurPrice", u"AvgeLargePurPrice", u"AvgePurPrice", u"StockOnHandValue"})
        EXPECT_EQ(dm->taStock.field(zero).value(), QVariant(0.0)) << QString::fromUtf16(zero).toStdString();
    EXPECT_EQ(dm->taStock.field(u"QtyPerLargeUnit").asFloat(), 1);
    dm->taStock.cancel();

    // No right is granted for currency, so its append needs the supervisor.
    CurrentUserID = QStringLiteral("SUPERVISOR");
    dm->taCurrency.open();
    dm->taCurrency.append();
    EXPECT_EQ(dm->taCurrency.field(u"CurRate").asFloat(), 1);
    dm->taCurrency.cancel();

    dm->taStockAdjustment.open();
    dm->taStockAdjustment.append();
    for (const char16_t* zero : {u"Qty", u"UnitQty", u"LargeQty", u"SmallQty"})
        EXPECT_EQ(dm->taStockAdjustment.field(zero).value(), QVariant(0.0));
    dm->taStockAdjustment.cancel();
}

TEST_F(MasterRulesTest, ANewNumbersRowStartsEverySeries)
{
    dm->taSystemNo.open();
    dm->taSystemNo.append();
    dm->taSystemNo.post();
    EXPECT_EQ(value(QStringLiteral("select \"InvoiceNo\" from \"systemno\"")), QStringLiteral("I000001"));
    EXPECT_EQ(value(QStringLiteral("select \"ProductionOrderNo\" from \"systemno\"")), QStringLiteral("PRD0001"));
    EXPECT_EQ(value(QStringLiteral("select \"APVoucherNo\" from \"systemno\"")), QStringLiteral("AP00001"));
    EXPECT_EQ(value(QStringLiteral("select \"WhouseCode\" from \"systemno\"")), QStringLiteral("WH0001"));
    // Every text field of the row but the stamp is a series, and each has its first number.
    int series = 0;
    // Counts the string fields other than ModifiedBy. Each must have been filled on append, and
    // their count must match the table of first numbers.
    for (db::Field* field : dm->taSystemNo.fields())
        if (field->kind() == db::FieldKind::String && field->name() != QLatin1String("ModifiedBy")) {
            ++series;
            EXPECT_FALSE(field->isNull()) << field->name().toStdString();
        }
    EXPECT_EQ(series, 30);
    EXPECT_EQ(int(TdmMasterData::firstSystemNumbers().size()), series);
}

TEST_F(MasterRulesTest, StampsOnTheMastersButNotOnTaxOrCompany)
{
    CurrentUserID = QStringLiteral("SUPERVISOR");
    struct Stamped {
        db::Table* table;
        const char16_t* key;
    };
    for (auto [table, key] : {Stamped{&dm->taClient, u"ClientCode"}, Stamped{&dm->taVendor, u"VendorCode"},
                              Stamped{&dm->taStock, u"StockCode"}, Stamped{&dm->taCClass, u"ClassCode"},
                              Stamped{&dm->taCurrency, u"CurCode"}, Stamped{&dm->taTerms, u"TermsCode"},
                              Stamped{&dm->taPayment, u"PaymentMethodCode"}, Stamped{&dm->taSystemNo, nullptr}}) {
        SCOPED_TRACE(table->name().toStdString());
        table->open();
        table->append();
        if (key)
            table->field(key).setString(QStringLiteral("K1"));
        table->post();
        EXPECT_EQ(table->field(u"ModifiedBy").asString(), QStringLiteral("SUPERVISOR"));
        // The stamp is the module's own time, so it can be compared exactly.
        EXPECT_EQ(table->field(u"ModifiedDate").asDateTime(), dm->now());
    }
    dm->taTax.open();
    dm->taTax.append();
    dm->taTax.field(u"TaxCode").setString(QStringLiteral("VAT"));
    dm->taTax.post();
    // The tax table gets no stamp, and saving it shows no box.
    EXPECT_TRUE(dm->taTax.field(u"ModifiedBy").isNull());
    EXPECT_TRUE(port.shown.isEmpty());
}

TEST_F(MasterRulesTest, ARateNotAboveZeroIsRefused)
{
    CurrentUserID = QStringLiteral("SUPERVISOR");
    dm->taCurrency.open();
    // Both zero and a negative rate are refused with the same box.
    for (double rate : {0.0, -1.5}) {
        port.shown.clear();
        dm->taCurrency.append();
        dm->taCurrency.field(u"CurCode").setString(QStringLiteral("USD"));
        dm->taCurrency.field(u"CurRate").setFloat(rate);
        EXPECT_THROW(dm->taCurrency.post(), db::Abort);
        EXPECT_EQ(port.shown, QStringList{QStringLiteral("InvalidCurRate")});
        EXPECT_EQ(dm->taCurrency.state(), db::State::Insert) << "left for the user to correct";
        dm->taCurrency.cancel();
    }
    // Neither refused rate reached the table.
    EXPECT_EQ(dm->taCurrency.recordCount(), 0);
}

TEST_F(MasterRulesTest, OpeningQuantitiesMoveTheirRunningQuantitiesByTheDifference)
{
    execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"OpeningStock\", \"StockOnHand\", \"SOOpening\", "
                           "\"StockOnOrder\", \"POOpening\", \"StockOnPurchase\") values ('A1', 10, 40, 2, 8, 3, 9)"));
    dm->taStock.open();
    dm->taStock.edit();
    // The opening moves from 10 to 15, so on hand moves by the difference of 5, from 40 to 45.
    dm->taStock.field(u"OpeningStock").setFloat(15);
    EXPECT_EQ(dm->taStock.field(u"StockOnHand").asFloat(), 45);
    dm->taStock.field(u"OpeningStock").setFloat(15);
    EXPECT_EQ(dm->taStock.field(u"StockOnHand").asFloat(), 45) << "the same opening again moves nothing";
    // SOOpening moves from 2 to 5, so the on-order quantity rises by 3 from 8 to 11. POOpening
    // moves from 3 to 0.5, so the on-purchase quantity falls by 2.5 from 9 to 6.5.
    dm->taStock.field(u"SOOpening").setFloat(5);
    dm->taStock.field(u"POOpening").setFloat(0.5);
    EXPECT_EQ(dm->taStock.field(u"StockOnOrder").asFloat(), 11);
    EXPECT_EQ(dm->taStock.field(u"StockOnPurchase").asFloat(), 6.5);
    dm->taStock.post();
    EXPECT_EQ(value(QStringLiteral("select \"StockOnHand\" from \"stock\"")), QStringLiteral("45"));
    // Changing the openings writes no stock journal line.
    EXPECT_EQ(value(QStringLiteral("select count(*) from \"stockjnl\"")), QStringLiteral("0"));
    // The saved opening is cleared once the post ends.
    EXPECT_EQ(dm->OldOpeningStock, money::Scaled());
}

TEST_F(MasterRulesTest, ACancelledEditLeavesNoSavedOpeningForTheNextItem)
{
    execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"OpeningStock\", \"StockOnHand\", \"SOOpening\") "
                           "values ('A1', 10, 40, 4)"));
    dm->taStock.open();
    dm->taStock.edit();
    dm->taStock.cancel();
    // A cancel clears the saved openings, just as a post does.
    EXPECT_EQ(dm->OldOpeningStock, money::Scaled());
    EXPECT_EQ(dm->OldSOOpening, money::Scaled());

    dm->taStock.edit();   // captured again at the edit's start
    dm->taStock.cancel();
    dm->taStock.append();
    dm->taStock.field(u"StockCode").setString(QStringLiteral("A2"));
    // The new item starts from no saved opening, so an opening of 5 gives on hand 5 with nothing
    // of A1's 10 carried over.
    dm->taStock.field(u"OpeningStock").setFloat(5);
    EXPECT_EQ(dm->taStock.field(u"StockOnHand").asFloat(), 5);
    dm->taStock.post();

    // A browsing dataset moves nothing (the bulk reset writes through its own edit).
    dm->taStock.refresh();
    EXPECT_EQ(dm->taStock.field(u"StockOnHand").asFloat(), 5);
}

TEST_F(MasterRulesTest, SavedOpeningBalancesOfCustomersAndVendors)
{
    execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"OpeningBal\") values ('C1', 120)"));
    execute(QStringLiteral("insert into \"vendor\" (\"VendorCode\", \"OpeningBal\") values ('V1', 80)"));
    dm->taClient.open();
    dm->taClient.edit();
    // The opening balance is saved when the edit starts and cleared by the post or the cancel.
    EXPECT_EQ(dm->OldClientOpeningBal, money::Scaled(120));
    dm->taClient.post();
    EXPECT_EQ(dm->OldClientOpeningBal, money::Scaled());
    dm->taVendor.open();
    dm->taVendor.edit();
    EXPECT_EQ(dm->OldVendorOpeningBal, money::Scaled(80));
    dm->taVendor.cancel();
    EXPECT_EQ(dm->OldVendorOpeningBal, money::Scaled());
}

TEST_F(MasterRulesTest, StockQuantityTextAndValue)
{
    struct Case {
        double onHand, perLarge;
        const char* text;
    } cases[] = {
        {24, 12, "2CTN"}, {30, 12, "2CTN6PCS"}, {5, 12, "5PCS"}, {30, 1, "30PCS"},
        {30, 0, "30PCS"}, {2.5, 1, "2.5PCS"}, {-30, 12, "-2CTN-6PCS"}, {0, 12, "0PCS"},
    };
    execute(QStringLiteral("insert into \"stock\" (\"StockCode\", \"ELargeUnit\", \"ESmallUnit\", \"AvgePurPrice\") "
                           "values ('A1', 'CTN', 'PCS', 1.25)"));
    dm->taStock.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dm->taStock.edit();
        dm->taStock.field(u"StockOnHand").setFloat(c.onHand);
        dm->taStock.field(u"QtyPerLargeUnit").setFloat(c.perLarge);
        dm->taStock.post();
        EXPECT_EQ(dm->taStock.field(u"AutoUnitQty").asString(), QString::fromLatin1(c.text));
        // The value is the average purchase price times the quantity on hand, so 30 on hand gives
        // 1.25 × 30 = 37.5.
        EXPECT_DOUBLE_EQ(dm->taStock.field(u"StockBalanceValue").asFloat(), 1.25 * c.onHand);
    }
}
