// Opening invoices of customers and vendors entered through the data module as the party window enters
// them: the party window scripted for its code, each row appended and posted, the openings then saved or
// discarded together. One table of cases runs on each side.
#include "test_invoice_fixture.h"

#include "platform/sys/Clock.h"

namespace {

using Party = TdmMasterData::Party;

// Exercises how opening invoices are entered and saved, once for the customer side and once for
// the vendor side, each picked by a Side. SetUp seeds an ordinary invoice open item I9 for the
// party, points the data module at a scripted party window and opens the openings table. Each test
// appends and posts rows into that table; the rows stay pending until CommitOpeningBalances writes
// them to the stored openings table and to the open-items table, or DiscardOpeningBalances drops
// them. The tests check the results with SQL through rows(), and check refusals through db::Abort
// and the keys left in messages.shown.
struct ScriptedPartyWindow : MasterWindowPort {
    QString code;
    QString codeText() const override { return code; }
};

struct Side {
    const char* name;
    Party party;
    // Pointers to data-module members, which openings() and party() dereference on dm so that one
    // fixture body can drive either side.
    db::Table TdmMasterData::*openings;
    db::Table TdmMasterData::*partyTable;
    const char16_t* partyField;
    // This table holds the open items, where saved openings appear with Type 'Opening' next to I9;
    // allocationTable receives the allocations that lock an opening.
    const char* openTable;
    const char* allocationTable;
    const char* partnerTable;
    // The party's code, written into each seeded row and into the scripted window.
    const char* party_;
};

const Side customer{"Customer", Party::Client, &TdmMasterData::taClientOpening, &TdmMasterData::taClient,
                    u"ClientCode", "Arunpay", "ARPAID", "client", "C1"};
const Side vendor{"Vendor", Party::Vendor, &TdmMasterData::taVendorOpening, &TdmMasterData::taVendor,
                  u"VendorCode", "ApUnpay", "ApPaid", "vendor", "V1"};

class OpeningTest : public invoice_test::InvoiceTest, public ::testing::WithParamInterface<const Side*> {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // The vendor V1 that the vendor side's rows refer to.
        execute(QStringLiteral("insert into \"vendor\" (\"VendorCode\", \"EName\", \"CurCode\", \"Active\", \"CurrentBal\") "
                               "values ('V1', 'First Vendor', 'HKD', 1, 0)"));
        // An invoice's open item of the party, which no opening may take over.
        execute(QStringLiteral("insert into \"%1\" (\"InvoiceNo\", \"%2\", \"ItemTotal\", \"ForeignItemTotal\", \"Paid\", "
                               "\"ForPaid\", \"CurCode\", \"CurRate\", \"Type\") values ('I9', :p, 80, 80, 0, 0, 'HKD', 1, 'In')")
                    .arg(table(side().openTable), field()),
                {{"p", code()}});
        partyWindow.code = code();
        dm->masterWindow = &partyWindow;
        dm->taVendor.open();
        openings().open();
    }

    const Side& side() const { return *GetParam(); }
    db::Table& openings() { return (*dm).*side().openings; }
    db::Table& party() { return (*dm).*side().partyTable; }
    QString code() const { return QString::fromLatin1(side().party_); }
    QString field() const { return QString::fromUtf16(side().partyField); }
    static QString table(const char* name) { return QString::fromLatin1(name); }

    // Only the number, currency, rate and foreign amount are set; the module fills in the party
    // code and ItemTotal, for example 50 at 7.8 gives 390. The post leaves the row pending until
    // saveOpenings.
    void addOpening(const QString& number, double amount, const QString& currency = QStringLiteral("HKD"),
                    double rate = 1)
    {
        openings().append();
        openings().field(u"InvoiceNo").setString(number);
        openings().field(u"CurCode").setString(currency);
        openings().field(u"CurRate").setFloat(rate);
        openings().field(u"ForeignItemTotal").setFloat(amount);
        openings().post();
    }
    void saveOpenings() { dm->CommitOpeningBalances(side().party); }
    // ASSERT_TRUE inside a void helper returns only from renumber. The post can throw db::Abort,
    // which leaves the row in edit, so callers cancel it.
    void renumber(const QString& from, const QString& to)
    {
        ASSERT_TRUE(openings().findKey({from}));
        openings().edit();
        openings().field(u"InvoiceNo").setString(to);
        openings().post();
    }
    // rows() gives one "a|b|...|" line per row, ordered by invoice number, which is the form
    // invoiceItem and the expected strings follow.
    QString openItems()
    {
        return rows(QStringLiteral("select \"InvoiceNo\", \"%1\", \"ItemTotal\", \"ForeignItemTotal\", \"Paid\", \"CurCode\", "
                                   "\"CurRate\", \"Type\" from \"%2\" order by 1")
                        .arg(field(), table(side().openTable)));
    }
    // This reads the stored openings table, not the open items, so an opening can be checked apart
    // from the item written for it.
    QString storedOpenings()
    {
        return rows(QStringLiteral("select \"InvoiceNo\", \"%1\", \"ItemTotal\", \"ForeignItemTotal\" from \"%2\" order by 1")
                        .arg(field(), side().party == Party::Client ? QStringLiteral("aropen") : QStringLiteral("ApOpen")));
    }
    // Inserts an allocation of 10 under journal R1, item 1, without touching Paid; the allocation
    // row alone is enough to lock the opening.
    void seedAllocation(const QString& invoice)
    {
        execute(QStringLiteral("insert into \"%1\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"Pay\", \"ForPay\") "
                               "values ('R1', 1, :i, 10, 10)")
                    .arg(table(side().allocationTable)),
                {{"i", invoice}});
    }

    // dm->masterWindow points here, so this member has to outlive every use of the data module in
    // a test.
    ScriptedPartyWindow partyWindow;
};

// The seeded I9 row as openItems() prints it, with %1 standing for the party code; no test may
// alter it.
const QString invoiceItem = QStringLiteral("I9|%1|80|80|0|HKD|1|In|\n");

TEST_P(OpeningTest, OpeningsWriteOpenItemsOfTypeOpeningInTheirCurrency)
{
    addOpening(QStringLiteral("O1"), 100);
    addOpening(QStringLiteral("O2"), 50, QStringLiteral("USD"), 7.8);
    // Posting alone writes nothing; only saveOpenings moves the rows to the tables.
    EXPECT_EQ(openItems(), invoiceItem.arg(code())) << "nothing reaches the tables before the save";
    saveOpenings();

    EXPECT_EQ(openItems(), invoiceItem.arg(code()) + QStringLiteral("O1|%1|100|100|0|HKD|1|Opening|\n"
                                                                   "O2|%1|390|50|0|USD|7.8|Opening|\n").arg(code()));
    EXPECT_EQ(storedOpenings(), QStringLiteral("O1|%1|100|100|\nO2|%1|390|50|\n").arg(code()));
    const QString today = sys::today().toString(Qt::ISODate);
    // Saved openings get today's date as both invoice date and due date.
    EXPECT_EQ(rows(QStringLiteral("select distinct \"InvoiceDate\", \"DueDate\" from \"%1\" where \"Type\" = 'Opening'")
                       .arg(table(side().openTable))),
              today + QLatin1Char('|') + today + QStringLiteral("|\n"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u',').toStdString();
}

TEST_P(OpeningTest, NewRowTakesDefaultsAndThePartyWindowsCode)
{
    openings().append();
    EXPECT_EQ(openings().field(side().partyField).asString(), code());
    EXPECT_EQ(openings().field(u"CurCode").asString(), u"HKD");
    EXPECT_EQ(openings().field(u"CurRate").asFloat(), 1.0);
    for (const char16_t* zero : {u"ItemTotal", u"ForeignItemTotal", u"Paid", u"ForPaid", u"Pay"})
        EXPECT_EQ(openings().field(zero).asFloat(), 0.0);
    openings().cancel();

    // With no party window there is no code to fill in, so append throws db::DatabaseError and the
    // table stays in Browse.
    dm->masterWindow = nullptr;
    EXPECT_THROW(openings().append(), db::DatabaseError);
    EXPECT_EQ(openings().state(), db::State::Browse);
}

// The silent stops and the refusals: none writes anything, none reaches the exception handler as an error.
TEST_P(OpeningTest, RefusedOpeningsLeaveEveryOpenItemAsItWas)
{
    openings().append();
    EXPECT_THROW(openings().post(), db::Abort);
    EXPECT_EQ(openings().state(), db::State::Browse) << "an empty number cancels the row";

    // An opening may not take the number of an existing invoice item; the refusal records
    // UsedByI9.
    openings().append();
    openings().field(u"InvoiceNo").setString(QStringLiteral("I9"));
    openings().field(u"ForeignItemTotal").setFloat(5);
    EXPECT_THROW(openings().post(), db::Abort);
    openings().cancel();

    // Renumbering a saved opening onto I9 is refused the same way; this is the second UsedByI9.
    addOpening(QStringLiteral("O1"), 100);
    saveOpenings();
    EXPECT_THROW(renumber(QStringLiteral("O1"), QStringLiteral("I9")), db::Abort);
    openings().cancel();

    // A rate of 0 is refused at the post with InvalidCurRate.
    openings().append();
    openings().field(u"InvoiceNo").setString(QStringLiteral("O3"));
    openings().field(u"CurRate").setFloat(0);
    EXPECT_THROW(openings().post(), db::Abort);
    openings().cancel();

    // Nothing refused above is pending, so this save writes nothing, and the messages come out in
    // the order the refusals happened.
    saveOpenings();
    EXPECT_EQ(messages.shown, QStringList({"UsedByI9", "UsedByI9", "InvalidCurRate"}));
    EXPECT_EQ(openItems(), invoiceItem.arg(code()) + QStringLiteral("O1|%1|100|100|0|HKD|1|Opening|\n").arg(code()));
}

TEST_P(OpeningTest, RenumberAndDeleteChangeOnlyTheOpeningsOwnItem)
{
    addOpening(QStringLiteral("O1"), 100);
    saveOpenings();
    renumber(QStringLiteral("O1"), QStringLiteral("O2"));
    saveOpenings();
    EXPECT_EQ(openItems(), invoiceItem.arg(code()) + QStringLiteral("O2|%1|100|100|0|HKD|1|Opening|\n").arg(code()));

    ASSERT_TRUE(openings().findKey({QStringLiteral("O2")}));
    // Deleting an opening removes both its open item and its stored row.
    openings().remove();
    saveOpenings();
    EXPECT_EQ(openItems(), invoiceItem.arg(code()));
    EXPECT_EQ(storedOpenings(), QString());
}

TEST_P(OpeningTest, AnAllocatedOpeningIsRefusedForEditAndDelete)
{
    addOpening(QStringLiteral("O1"), 100);
    saveOpenings();
    seedAllocation(QStringLiteral("O1"));
    ASSERT_TRUE(openings().findKey({QStringLiteral("O1")}));
    // An allocation against the opening refuses both edit and delete, each with NoEdit, and the
    // save afterwards changes nothing.
    EXPECT_THROW(openings().edit(), db::Abort);
    EXPECT_THROW(openings().remove(), db::Abort);
    saveOpenings();
    EXPECT_EQ(messages.shown, QStringList({"NoEdit", "NoEdit"}));
    EXPECT_EQ(storedOpenings(), QStringLiteral("O1|%1|100|100|\n").arg(code()));
    EXPECT_EQ(openItems(), invoiceItem.arg(code()) + QStringLiteral("O1|%1|100|100|0|HKD|1|Opening|\n").arg(code()));
}

// Another copy allocates 50.00 to an opening of 100.00 after its edit or delete began: the save is refused
// whole when the opening would go with its allocation or fall below what is paid.
TEST_P(OpeningTest, AnOpeningAllocatedMeanwhileKeepsWhatIsPaidAtTheSave)
{
    // With 50 paid meanwhile: O1 edited to 30 would fall below the paid 50 and is refused, O2
    // deleted would go with its allocation and is refused, and O3 edited to 60 still covers the 50
    // and is saved.
    const struct {
        const char* number;
        double editedTo;   // 0: deleted
        bool saved;
    } cases[] = {{"O1", 30, false}, {"O2", 0, false}, {"O3", 60, true}};
    // Gives each case's allocation its own ItemNo under journal R1.
    int allocations = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const QString number = QString::fromLatin1(c.number);
        addOpening(number, 100);
        saveOpenings();
        ASSERT_TRUE(openings().findKey({number}));
        // The edit or delete is posted but stays pending while the allocation lands in the tables
        // below, as another copy would write it.
        if (c.editedTo == 0) {
            openings().remove();
        } else {
            openings().edit();
            openings().field(u"ForeignItemTotal").setFloat(c.editedTo);
            openings().post();
        }
        execute(QStringLiteral("insert into \"%1\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"Pay\", \"ForPay\") "
                               "values ('R1', :n, :i, 50, 50)")
                    .arg(table(side().allocationTable)),
                {{"n", ++allocations}, {"i", number}});
        // Raises Paid by 50 so that the item holds what the allocation paid.
        execute(QStringLiteral("update \"%1\" set \"Paid\" = \"Paid\" + 50, \"ForPaid\" = \"ForPaid\" + 50 "
                               "where \"InvoiceNo\" = :i").arg(table(side().openTable)),
                {{"i", number}});
        if (c.saved) {
            saveOpenings();
        } else {
            EXPECT_THROW(saveOpenings(), db::Abort);
            // After the refused save, discarding drops the pending change so that the next case
            // starts with nothing pending.
            dm->DiscardOpeningBalances(side().party);
        }
        // Paid stays 50 in every case, and ItemTotal shows the edit only if it was saved: O3 gives
        // 60|50, while O1 and O2 keep 100|50.
        EXPECT_EQ(rows(QStringLiteral("select \"ItemTotal\", \"Paid\" from \"%1\" where \"InvoiceNo\" = '%2'")
                           .arg(table(side().openTable), number)),
                  QStringLiteral("%1|50|\n").arg(c.saved ? c.editedTo : 100));
        EXPECT_TRUE(storedOpenings().contains(number));
    }
    // One NoEdit from each refused save; nothing is reported at the edit or delete, since the
    // allocation came after them.
    EXPECT_EQ(messages.shown, QStringList({"NoEdit", "NoEdit"}));
}

// Cancel drops the openings and their items; the shared open items keep whatever a receipt left pending.
TEST_P(OpeningTest, DiscardAndSaveLeaveTheSharedOpenItemsPending)
{
    // A change to I9's Paid is posted to the shared open-items table but not applied, which stands
    // in for a receipt still pending.
    db::Table& shared = side().party == Party::Client ? dm->taArUnpaid : dm->taApUnpaid;
    shared.open();
    ASSERT_TRUE(shared.findKey({QStringLiteral("I9")}));
    shared.edit();
    shared.field(u"Paid").setFloat(10);
    shared.post();

    addOpening(QStringLiteral("O1"), 100);
    dm->DiscardOpeningBalances(side().party);
    // Discarding drops only the openings; the shared table's pending change is checked below.
    EXPECT_FALSE(openings().updatesPending());
    saveOpenings();
    EXPECT_EQ(openItems(), invoiceItem.arg(code()));
    addOpening(QStringLiteral("O1"), 100);
    saveOpenings();
    // Neither the discard nor the saves apply or drop the shared table's pending change, so the
    // stored Paid of I9 stays 0.
    EXPECT_TRUE(shared.updatesPending());
    EXPECT_EQ(number(QStringLiteral("select \"Paid\" from \"%1\" where \"InvoiceNo\" = 'I9'").arg(table(side().openTable))), 0);
}

// The party window sets OpeningBal to the openings' sum; the balance moves by each change once.
TEST_P(OpeningTest, OpeningBalanceMovesTheBalanceByItsChangeDuringAnEditOnly)
{
    db::Table& p = party();
    p.open();
    ASSERT_TRUE(p.findKey({code()}));
    db::Field& openingBal = p.field(u"OpeningBal");
    // Attaches the side's change handler to OpeningBal, which is how the party window wires it.
    side().party == Party::Client ? dm->taClientOpeningBalChange(openingBal) : dm->taVendorOpeningBalChange(openingBal);
    EXPECT_EQ(p.field(u"CurrentBal").asFloat(), 0.0) << "browse: nothing moves";
    p.edit();
    // Setting the same 300 twice moves CurrentBal by the change 0 to 300 only once.
    p.field(u"OpeningBal").setFloat(300);
    p.field(u"OpeningBal").setFloat(300);
    EXPECT_EQ(p.field(u"CurrentBal").asFloat(), 300.0);
    p.post();
    p.edit();
    // An edit that leaves the sum at 300 is a change of 0, so the stored CurrentBal stays 300.
    p.field(u"OpeningBal").setFloat(300);   // a second dialog leaving the sum as it was
    p.post();
    EXPECT_EQ(number(QStringLiteral("select \"CurrentBal\" from \"%1\" where \"%2\" = '%3'")
                         .arg(table(side().partnerTable), field(), code())),
              300);
}

// Choosing a currency keeps what the amount was worth: its local value at the old rate, in the new one.
TEST_P(OpeningTest, AChosenCurrencyTakesItsRateAndConvertsTheAmountAsItStands)
{
    execute(QStringLiteral("delete from \"currency\" where \"CurCode\" in ('HKD', 'USD', 'ZZZ')"));
    // ZZZ has a rate of 0 to test the no-rate case; NONE is absent on purpose.
    execute(QStringLiteral("insert into \"currency\" (\"CurCode\", \"CurRate\") values ('HKD', 1), ('USD', 7.8), ('ZZZ', 0)"));
    dm->taCurrency.open();
    struct Case {
        double amount, rate;
        const char* chosen;
        double newRate, converted;
    } cases[] = {
        {390, 1, "USD", 7.8, 50},       // typed in the local currency, then USD
        {50, 7.8, "HKD", 1, 390},       // and back
        {12.345, 2, "USD", 7.8, 24.69 / 7.8},   // the local value in cents first
        {0, 1, "USD", 7.8, 0},
        {100, 1, "ZZZ", 0, 100},        // no rate: the amount stays, the post refuses the rate
        {100, 1, "NONE", 1, 100},       // a code the currency file does not know changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        openings().append();
        openings().field(u"ForeignItemTotal").setFloat(c.amount);
        openings().field(u"CurRate").setFloat(c.rate);
        openings().field(u"CurCode").setString(QString::fromLatin1(c.chosen));
        // Called directly after CurCode is set; setting the field alone is not what the test
        // relies on to convert.
        dm->openingCurrencyChosen(side().party);
        // EXPECT_DOUBLE_EQ allows for the rounding of the division case, where exact equality
        // could fail.
        EXPECT_DOUBLE_EQ(openings().field(u"CurRate").asFloat(), c.newRate);
        EXPECT_DOUBLE_EQ(openings().field(u"ForeignItemTotal").asFloat(), c.converted);
        openings().cancel();
    }
}

// A new party's code raised at Save: its pending openings and their items move; stored rows under the old code
// (another copy's party) stay where they are.
TEST_P(OpeningTest, PendingOpeningsMoveWithTheirPartysNewCode)
{
    execute(QStringLiteral("insert into \"%1\" (\"InvoiceNo\", \"%2\", \"ForeignItemTotal\") values ('T1', 'NEW1', 5)")
                .arg(side().party == Party::Client ? QStringLiteral("aropen") : QStringLiteral("ApOpen"), field()));
    partyWindow.code = QStringLiteral("NEW1");
    addOpening(QStringLiteral("O1"), 100);
    addOpening(QStringLiteral("O2"), 20);
    // Moves only the pending openings O1 and O2 from NEW1 to NEW2.
    dm->movePendingOpenings(side().party, QStringLiteral("NEW1"), QStringLiteral("NEW2"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u',').toStdString();
    // NEW2 sums the moved openings, 100 + 20 = 120; NEW1 reads 0 even with the stored T1 of 5.
    EXPECT_EQ(dm->openingBalanceOf(side().party, QStringLiteral("NEW2")).toDouble(), 120);
    EXPECT_EQ(dm->openingBalanceOf(side().party, QStringLiteral("NEW1")).toDouble(), 0) << "a stored opening of 5, no item";
    saveOpenings();
    EXPECT_EQ(storedOpenings(), QStringLiteral("O1|NEW2|100|100|\nO2|NEW2|20|20|\nT1|NEW1||5|\n"));
    // Only the moved openings get open items, under NEW2; T1 gets none, and I9 stays under the
    // party's own code.
    EXPECT_EQ(openItems(), invoiceItem.arg(code()) + QStringLiteral("O1|NEW2|100|100|0|HKD|1|Opening|\n"
                                                                   "O2|NEW2|20|20|0|HKD|1|Opening|\n"));
}

INSTANTIATE_TEST_SUITE_P(BothSides, OpeningTest, ::testing::Values(&customer, &vendor),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
