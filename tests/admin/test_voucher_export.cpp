// The voucher export on an installed data folder, with the day's documents posted through the data
// module's posting rules: the lines, the file byte for byte, and the refusals that write nothing.
#include "../data/test_payment_fixture.h"
#include "../data/test_purchase_fixture.h"

#include "admin/VoucherExport.h"
#include "platform/money/Cents.h"

#include <QFile>
#include <map>

namespace {

using namespace voucher_export;

// The export day in every test. fileName turns it into "05032024.Txt", and the records print it as
// 03/05/24.
const QDate day(2024, 3, 5);

// Exposes the vendor invoice entry of the purchase fixture to a test on the receipt fixture.
struct PurchaseEntry : purchase_test::PurchaseTest {
    using PurchaseTest::addLine;
    using PurchaseTest::newPurchase;
    using PurchaseTest::windowTables;
};

// Posts sales invoices, vendor invoices and payments on `day` through the data module's windows.
// It then reads the exported file back as raw bytes, as simplified records or as sums per voucher.
class VoucherExportTest : public payment_test::PaymentFixture {
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        // The documents of the receipt fixture are on another day; each test posts its own on `day`.
        purchaseWindow = std::make_unique<purchase_test::ScriptedPurchaseWindow>(*dm);
        // Opens each data set listed for the purchase window, before any vendor invoice is posted.
        for (db::DataSet* ds : PurchaseEntry::windowTables(*dm))
            ds->open();
        // Each test starts from the default mapping. RefusalsWriteNothing breaks it and resets it
        // the same way.
        mapping = defaultMapping();
    }

    // postPayment points this at the side being posted and puts it back to the customer
    // afterwards.
    const payment_test::Side& side() const override { return *current; }

    // Posts one sales invoice on `day` with a single S2 line at `price`. The journal number
    // becomes the voucher number in the export.
    void postInvoice(const QString& number, const QString& journal, double price, double deposit = 0,
                     double discountRate = 0, const QString& client = QStringLiteral("C1"), double rate = 0)
    {
        // postPurchase moves documentWindow to the purchase window, so each invoice sets it back
        // first.
        dm->documentWindow = window.get();
        window->header = &dm->taInvoice;
        newInvoice(number, client);
        dm->taInvoice.field(u"ARJnlNo").setString(journal);
        dm->taInvoice.field(u"InvoiceDate").setDate(day);
        // A zero rate leaves the rate the window gave the document.
        // ForeignVouchersBalanceToTheCent passes its rates here.
        if (rate != 0)
            dm->taInvoice.field(u"CurRate").setFloat(rate);
        dm->taInvoice.field(u"DiscountRate").setFloat(discountRate);
        addLine(QStringLiteral("S2"), 0, 1, price);
        dm->taInvoice.field(u"Deposit").setFloat(deposit);
        dm->taInvoice.post();
    }

    // Posts one vendor invoice on `day` with a single S2 line at `price`. Its voucher is "AP"
    // followed by the number, as "APP1" for P1.
    void postPurchase(const QString& number, double price, double deposit = 0, double discountRate = 0,
                      const QString& vendor = QStringLiteral("V1"), double rate = 0)
    {
        // Same switch as in postInvoice, in the other direction.
        dm->documentWindow = purchaseWindow.get();
        PurchaseEntry::newPurchase(*dm, number, vendor);
        dm->taPurchase.field(u"InvoiceDate").setDate(day);
        if (rate != 0)
            dm->taPurchase.field(u"CurRate").setFloat(rate);
        dm->taPurchase.field(u"DiscountRate").setFloat(discountRate);
        PurchaseEntry::addLine(*dm, purchase_test::Line{QStringLiteral("S2"), 0, 1, price});
        dm->taPurchase.field(u"Deposit").setFloat(deposit);
        dm->taPurchase.post();
    }

    // A receipt or vendor payment of `amount` against an open item.
    void postPayment(const payment_test::Side& which, const QString& number, const QString& invoice, double amount)
    {
        current = &which;
        refreshAll();
        newPayment(number);
        header().field(u"JnlDate").setDate(day);
        addPaymentLine(invoice, amount);
        header().post();
        // Resets the side, so later calls to the fixture act for customers again.
        current = &payment_test::customer;
    }

    // Exports the day's postings with the current mapping into the test folder, where file() looks
    // for them.
    Result exportDay() { return voucher_export::exportDay(dm->dsOndrel, mapping, day, folder->path()); }

    QByteArray file()
    {
        QFile f(QDir(folder->path()).filePath(fileName(day)));
        // Returns an empty array when the file is missing or cannot be opened, for instance when a
        // directory stands at its path.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList records()
    {
        QStringList out;
        // Each record ends in "\r\n". Splitting on '\n' leaves the '\r', which chopped(1) drops,
        // and simplified folds the padding to single spaces. So the padded voucher field comes out
        // as "AR1 03/05/24 ...".
        for (const QByteArray& r : file().split('\n'))
            if (!r.isEmpty())
                out << QString::fromLatin1(r).chopped(1).simplified();
        return out;
    }
    // The sum of each voucher's amounts, in cents.
    std::map<QString, qint64> voucherSums()
    {
        std::map<QString, qint64> sums;
        for (const QByteArray& r : file().split('\n')) {
            if (r.isEmpty())
                continue;
            // With its '\r' kept, every line is recordWidth + 1 long. The voucher sits in columns
            // 0 to 19, and the amount in the 16 columns from 69.
            EXPECT_EQ(r.size(), recordWidth + 1);
            // Amounts go to cents before they are summed, so "-380.00" adds -38000 and the sum of
            // doubles leaves no stray remainder.
            sums[QString::fromLatin1(r.left(20)).trimmed()] += qRound64(r.mid(69, 16).trimmed().toDouble() * 100);
        }
        return sums;
    }

    const payment_test::Side* current = &payment_test::customer;
    std::unique_ptr<purchase_test::ScriptedPurchaseWindow> purchaseWindow;
    // Passed to every export. A test may break it to provoke a refusal.
    Mapping mapping;
};

TEST_F(VoucherExportTest, InvoiceWithDepositAndDiscountsMatchesTheGoldenFile)
{
    // Only C1's own discount is cleared, so the 5 percent given below is the invoice's only
    // discount.
    execute("update \"client\" set \"DiscountRate\" = 0 where \"ClientCode\" = 'C1'");
    postInvoice(QStringLiteral("I000001"), QStringLiteral("AR00001"), 1000, 200, 5);
    ASSERT_EQ(exportDay().outcome, Outcome::Completed);
    QFile golden(QStringLiteral(TOLVANE_SOURCE_DIR "/tests/admin/golden/05032024.Txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared byte for byte, so the padding, the line ends and the amount format all count.
    EXPECT_EQ(file(), golden.readAll());
    // The name is day, month and four-digit year, then the extension.
    EXPECT_EQ(fileName(day), "05032024.Txt");
}

TEST_F(VoucherExportTest, EachKindOfDocumentGivesItsLines)
{
    // Each case names its documents, posts them and gives the records expected after
    // simplification.
    struct Case {
        const char* name;
        std::function<void()> post;
        QStringList records;
    };
    // Trace of the vendor invoice: 500.00 of purchases on 5101, a 4 percent discount of 20.00 on
    // 5103, 100.00 paid from 1001 and the other 380.00 on 2101. That gives -100 - 380 + 500 - 20 =
    // 0. A zero amount makes no line, so the prepaid invoice has no 1101 line. Twenty-character
    // journals fill the voucher field, so the date follows with no space.
    const std::vector<Case> cases = {
        {"plain invoice", [this] { postInvoice("I1", "AR1", 100); },
         {"AR1 03/05/24 1101 00 0000 I1 100.00", "AR1 03/05/24 4101 00 0000 I1 -100.00"}},
        {"prepaid invoice", [this] { postInvoice("I1", "AR1", 100, 100); },
         {"AR1 03/05/24 1001 00 0000 I1 100.00", "AR1 03/05/24 4101 00 0000 I1 -100.00"}},
        {"receipt", [this] {
             // The invoice paid is of another day.
             window->header = &dm->taInvoice;
             newInvoice("C");
             addLine("S2", 0, 30, 10.0);
             dm->taInvoice.post();
             // Pays the whole 30 × 10.00 of invoice C, so 1001 takes 300.00 and 1101 gives it
             // back.
             postPayment(payment_test::customer, "R1", "C", 300);
         },
         {"R1 03/05/24 1001 00 0000 R1 300.00", "R1 03/05/24 1101 00 0000 R1 -300.00"}},
        {"vendor invoice", [this] { postPurchase("P1", 500, 100, 4); },
         {"APP1 03/05/24 1001 00 0000 P1 -100.00", "APP1 03/05/24 2101 00 0000 P1 -380.00",
          "APP1 03/05/24 5101 00 0000 P1 500.00", "APP1 03/05/24 5103 00 0000 P1 -20.00"}},
        {"vendor payment", [this] { postPayment(payment_test::vendor, "VP1", "A", 60); },
         {"VP1 03/05/24 1001 00 0000 VP1 -60.00", "VP1 03/05/24 2101 00 0000 VP1 60.00"}},
        {"long numbers", [this] {
             postInvoice("I1", "ARJ0000000A000000009", 10);
             postInvoice("I2", "ARJ0000000B000000009", 20);
         },
         {"ARJ0000000A00000000903/05/24 1101 00 0000 I1 10.00", "ARJ0000000A00000000903/05/24 4101 00 0000 I1 -10.00",
          "ARJ0000000B00000000903/05/24 1101 00 0000 I2 20.00", "ARJ0000000B00000000903/05/24 4101 00 0000 I2 -20.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case again from the fixture's SetUp, so no earlier case's documents reach
        // this export.
        SetUp();
        // Clears the discount of every client, so invoices carry only what the case gives them.
        execute("update \"client\" set \"DiscountRate\" = 0");
        c.post();
        ASSERT_EQ(exportDay().outcome, Outcome::Completed);
        EXPECT_EQ(records(), c.records);
        // Whatever the case, each voucher must balance to zero cents.
        for (const auto& [voucher, sum] : voucherSums())
            EXPECT_EQ(sum, 0) << voucher.toStdString();
    }
}

TEST_F(VoucherExportTest, ForeignVouchersBalanceToTheCent)
{
    // Adds a second currency, at 0.1283 like one of the rates below.
    execute("insert into \"currency\" (\"CurCode\", \"CurRate\") values ('EUR', 0.1283)");
    // Each rate posts one invoice and one vendor invoice with half-cent deposits and fractional
    // discount rates. After conversion, each voucher must still balance.
    for (const double rate : {7.77, 0.1283, 7.8}) {
        const QString n = QString::number(rate);
        // The windows take the rate of the document's currency.
        execute("update \"currency\" set \"CurRate\" = :r where \"CurCode\" = 'USD'", {{"r", rate}});
        // Refreshed so that the windows read the new rate from the table.
        dm->taCurrency.refresh();
        postInvoice(QStringLiteral("I") + n, QStringLiteral("AR") + n, 100.01, 10.005, 3.3, QStringLiteral("C2"), rate);
        postPurchase(QStringLiteral("P") + n, 99.99, 7.005, 1.115, QStringLiteral("V2"), rate);
    }
    ASSERT_EQ(exportDay().outcome, Outcome::Completed);
    const std::map<QString, qint64> sums = voucherSums();
    // Three rates times two documents give six vouchers, since the journal and purchase numbers
    // differ for each rate.
    EXPECT_EQ(sums.size(), 6u);
    for (const auto& [voucher, sum] : sums)
        EXPECT_EQ(sum, 0) << voucher.toStdString();
    // Rounding must not leave a line of 0.00.
    EXPECT_FALSE(file().contains(" 0.00 ")) << file().constData();
    // Invoices are counted on `day` alone because the fixture's own invoices lie on another day.
    // Three distinct rates show that each rate reached its documents.
    EXPECT_EQ(value("select count(distinct \"CurRate\") from \"invoice\" where \"InvoiceDate\" = '2024-03-05'"), "3");
    EXPECT_EQ(value("select count(distinct \"CurRate\") from \"purchase\""), "3");
}

TEST_F(VoucherExportTest, RefusalsWriteNothing)
{
    const QString path = QDir(folder->path()).filePath(fileName(day));
    {
        // A file from an earlier run, which no refusal may overwrite.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // With no documents on the day, nothing is written.
    EXPECT_EQ(exportDay().outcome, Outcome::NoData);
    EXPECT_EQ(file(), "old");

    postInvoice("I1", "AR1", 100);
    // Gives Discount the same main account as A/R, which is 1101 by default.
    mapping[Kind::Discount].main = mapping[Kind::Ar].main;
    const Result refused = exportDay();
    ASSERT_EQ(refused.outcome, Outcome::MappingConflict);
    // One conflict, naming the kind changed and the kind whose account it took.
    ASSERT_EQ(refused.conflicts.size(), 1u);
    EXPECT_EQ(refused.conflicts[0].first, Kind::Discount);
    EXPECT_EQ(refused.conflicts[0].second, Kind::Ar);
    EXPECT_EQ(refused.conflicts[0].mainAccount, "1101");
    EXPECT_EQ(file(), "old");

    mapping = defaultMapping();
    ASSERT_TRUE(QFile::remove(path));
    // A directory under the file's name cannot be written as a file. The export reports this with
    // the path.
    ASSERT_TRUE(QDir(folder->path()).mkdir(fileName(day)));
    const Result invalid = exportDay();
    EXPECT_EQ(invalid.outcome, Outcome::FileInvalid);
    EXPECT_EQ(invalid.filePath, path);
}

TEST_F(VoucherExportTest, RecordsKeepTheirLayoutWhateverTheText)
{
    // The voucher holds "\r\n" and an é, the description runs past its width, and the amount is
    // large and negative.
    const Line line{QStringLiteral("A\r\nB\u00e9"), day, {QStringLiteral("1101"), QStringLiteral("00"), QStringLiteral("0000")},
                    QStringLiteral("a description longer than twenty-seven"), -1234567.5};
    const QByteArray r = record(line);
    // Trace: the line break becomes two spaces and é becomes '?', padded to 20. Then come the date
    // as MM/DD/YY and the account parts one space apart. The description is cut at 27 characters,
    // and the amount has two decimals, left-aligned in its 16 columns. That makes 85 characters
    // before "\r\n".
    EXPECT_EQ(r, "A  B?               03/05/24 1101 00 0000 a description longer than t-1234567.50     \r\n");
    EXPECT_EQ(r.size(), recordWidth + 2);
}

TEST_F(VoucherExportTest, MappingRowKeepsItsCodesAlsoWithoutAKey)
{
    Mapping m;
    // An empty Qarv reads as false.
    EXPECT_FALSE(readMapping(dm->dsOndrel, m));
    m = defaultMapping();
    // The purchase discount account seen in the vendor invoice case.
    EXPECT_EQ(m[Kind::PurchaseDiscount], (Account{"5103", "00", "0000"}));
    saveMapping(dm->dsOndrel, m);
    m[Kind::Sales] = {"4199", "01", "0001"};
    // The second save rewrites the one row instead of adding another, and its Co column stays
    // null.
    saveMapping(dm->dsOndrel, m);
    Mapping read;
    ASSERT_TRUE(readMapping(dm->dsOndrel, read));
    EXPECT_EQ(read, m);
    EXPECT_EQ(value("select count(*) from \"Qarv\""), "1");
    EXPECT_EQ(value("select count(*) from \"Qarv\" where \"Co\" is null"), "1");
}

TEST_F(VoucherExportTest, MissingTablesComeFromTheScript)
{
    // Drops both tables the export uses, so ensureTables must create them from the script.
    dm->dsOndrel.dropTable("Qarv");
    dm->dsOndrel.dropTable("toacjnl");
    ensureTables(dm->dsOndrel, QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Createdb.txt"));
    for (const char* table : {"Qarv", "toacjnl"}) {
        const std::optional<db::TableDef> def = dm->dsOndrel.tableDef(QString::fromLatin1(table));
        ASSERT_TRUE(def) << table;
        EXPECT_EQ(def->fields.size(), std::string_view(table) == "Qarv" ? 25u : 7u);
        ASSERT_EQ(def->indexes.size(), 1u);
    }
    // The voucher lines are indexed by voucher, date and main account.
    EXPECT_EQ(dm->dsOndrel.tableDef("toacjnl")->indexes[0].fields, "VoucherNo;VoucherDate;MainAc");
    EXPECT_TRUE(dm->dsOndrel.tableNames().contains("Qarv"));
}

}  // namespace
