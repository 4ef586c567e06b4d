// The opening invoices of a customer or vendor entered through its window, each case run on both: the
// opening dialog from the opening balance (edit state only), the balance following the openings once, a
// currency chosen converting the amount, Save writing the party and its openings in one transaction (also
// under a code raised because another copy took it, and never half when any statement fails), Cancel
// leaving every table as it was, the shared open items' pending changes left alone, and Delete taking the
// openings with the party unless a payment has allocated to one.
#include "CodeTableFixture.h"

#include "masters/TfmClient.h"
#include "masters/TfmClientOpening.h"
#include "masters/TfmVendor.h"
#include "masters/TfmVendorOpening.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <random>

using masterstest::CodeTableTest;
using Answer = ui::MessageAnswer;

namespace {

// One side of the ledger for the parameterised tests: the window to build, the party's table and
// key column, the names of its openings, open-items and allocations tables, the object name of its
// opening dialog, and two member pointers into TdmMasterData that reach the in-memory tables the
// window works on. Every helper below reads these, so each test body runs unchanged for customer
// and vendor.
struct Party {
    const char* name;
    std::function<std::unique_ptr<PartyWindow>(TdmMasterData&)> make;
    const char* table;
    const char* key;
    const char* openings;      // their table
    const char* openItems;
    const char* allocations;
    const char* dialog;
    // Dereferenced as dm.*openingRows by openings(), giving the table that the dialog's grid edits
    // and that typeOpening appends to.
    db::Table TdmMasterData::*openingRows;
    // The open-items table held by the data module, which other windows also post into; only the
    // pending-change test touches it, through dm.*sharedOpenItems.
    db::Table TdmMasterData::*sharedOpenItems;
};

// The two parameter values, in the order of Party's members, with each table name written exactly
// as the SQL below quotes it.
const Party parties[] = {
    {"customer", [](TdmMasterData& dm) { return std::make_unique<TfmClient>(dm); }, "client", "ClientCode", "aropen",
     "Arunpay", "ARPAID", "fmClientOpening", &TdmMasterData::taClientOpening, &TdmMasterData::taArUnpaid},
    {"vendor", [](TdmMasterData& dm) { return std::make_unique<TfmVendor>(dm); }, "vendor", "VendorCode", "ApOpen",
     "ApUnpay", "ApPaid", "fmVendorOpening", &TdmMasterData::taVendorOpening, &TdmMasterData::taApUnpaid},
};

// Lets GoogleTest print a parameter as its name in failure messages.
void PrintTo(const Party& party, std::ostream* out)
{
    *out << party.name;
}

// Fixture run once per Party: it holds the window under test, drives it as a user would, and reads
// the database back as text so whole states can be compared.
class OpeningWindowTest : public CodeTableTest, public ::testing::WithParamInterface<Party> {
protected:
    OpeningWindowTest()
    {
        // Windows reach the data module through this global, so it is set before any window is
        // built and cleared only after the window is gone.
        dmMasterData = &dm;
        // HKD, the company's currency, is the local one that new openings default to.
        execute("insert into \"company\" (\"CoCode\", \"CurCode\", \"Ver\") values ('CO', 'HKD', '2.91')");
        // USD at 7.8 is the rate the conversion tests rely on: 390 typed in HKD becomes 390 / 7.8
        // = 50 USD.
        execute("insert into \"currency\" (\"CurCode\", \"CurRate\", \"EName\") values ('HKD', 1, 'Hong Kong Dollar'), "
                "('USD', 7.8, 'US Dollar')");
    }
    ~OpeningWindowTest() override
    {
        // The window goes first, while dmMasterData still points at dm, the reverse of the order
        // in which they were set up.
        window.reset();
        dmMasterData = nullptr;
    }

    const Party& party() const { return GetParam(); }
    // Picks the party table by comparing the table name with "client"; any other name means
    // vendor.
    db::Table& table() { return party().table == QLatin1String("client") ? dm.taClient : dm.taVendor; }
    db::Table& openings() { return dm.*party().openingRows; }
    QString key() const { return QString::fromLatin1(party().key); }
    QString name(const char* table) const { return QString::fromLatin1(table); }

    // Assigning a new window destroys the one a previous open() made, so a test can reopen freely.
    PartyWindow& open()
    {
        window = party().make(dm);
        showActive(*window);
        return *window;
    }
    // Files a party straight into the database, bypassing the window; the fixed name 'Filed' and
    // the balances are what tables() later shows, as in "A0002|Filed|0|0".
    void file(const QString& code, double balance = 0, double opening = 0)
    {
        execute(QStringLiteral("insert into \"%1\" (\"%2\", \"EName\", \"CurrentBal\", \"OpeningBal\", \"Active\") "
                               "values (:c, 'Filed', :b, :o, 1)")
                    .arg(name(party().table), key()),
                {{"c", code}, {"b", balance}, {"o", opening}});
    }
    // A saved opening with its open item, as an earlier Save left them.
    void fileOpening(const QString& code, const QString& number, double amount)
    {
        // The same opening goes into the openings table and the open-items table, with ItemTotal
        // equal to the foreign amount at rate 1; only the open item carries Type 'Opening', so %3
        // and %4 add that column and its value for it alone.
        for (const char* table : {party().openings, party().openItems})
            execute(QStringLiteral("insert into \"%1\" (\"InvoiceNo\", \"%2\", \"InvoiceDate\", \"DueDate\", \"CurCode\", "
                                   "\"CurRate\", \"ForeignItemTotal\", \"ItemTotal\", \"ForPaid\", \"Paid\"%3) "
                                   "values (:n, :c, '2026-01-01', '2026-01-01', 'HKD', 1, :a, :a, 0, 0%4)")
                        .arg(name(table), key(),
                             table == party().openItems ? QStringLiteral(", \"Type\"") : QString(),
                             table == party().openItems ? QStringLiteral(", 'Opening'") : QString()),
                    {{"n", number}, {"c", code}, {"a", amount}});
    }
    // ASSERT_TRUE here ends only this helper, not the calling test, so a failed Add still lets the
    // caller run on and fail its own checks.
    void add(const QString& ename = QStringLiteral("New"))
    {
        window->BitBtnAdd->click();
        ASSERT_TRUE(window->isEditing());
        table().field(u"EName").setString(ename);
    }
    void edit()
    {
        // Edit asks for confirmation first; the answer is queued before the click that shows the
        // box.
        messages.expect("EditRecord", Answer::Yes);
        window->BitBtnEdit->click();
        ASSERT_TRUE(window->isEditing());
    }
    void save()
    {
        window->BitBtnSave->click();
    }
    void cancel()
    {
        // Cancel asks whether to abandon the record; Yes is queued so that the click ends the
        // edit.
        messages.expect("AbortRecord", Answer::Yes);
        window->BitBtnCancel->click();
        EXPECT_FALSE(window->isEditing());
    }
    // The opening dialog from the opening balance, as the user opens it; `work` runs in it.
    void enterOpenings(const std::function<void()>& work)
    {
        // Registered before the double click; the handler captures work by reference, so it relies
        // on the dialog being shown and closed within the double click below.
        modals.expect(party().dialog, [&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(),
                      party().table == QLatin1String("client") ? "Customer Opening Balance Setup" : "Vendor Opening Balance Setup");
            work();
            dialog.close();   // a row still being written is posted
            EXPECT_FALSE(dialog.isVisible());
        });
        // The opening-balance edit sits on the financial page; making that page current and
        // focusing the edit first lets the double click reach it as a user's would.
        window->PageControl1->setCurrentWidget(window->tsFinancial);
        window->DBEditOpeningBal->setFocus(Qt::MouseFocusReason);
        QTest::mouseDClick(window->DBEditOpeningBal, Qt::LeftButton);
    }
    // Appends a row and sets the amount before the currency, so a currency given here converts an
    // amount typed in the local currency; post false leaves the row in insert for the caller to
    // change further, as the first test does.
    void typeOpening(const QString& number, double amount, const char* currency = nullptr, bool post = true)
    {
        openings().append();
        openings().field(u"InvoiceNo").setString(number);
        openings().field(u"ForeignItemTotal").setFloat(amount);
        if (currency)
            openings().field(u"CurCode").setString(QString::fromLatin1(currency));
        if (post)
            openings().post();
    }
    // Reads a field of the party row as the window holds it, before or after Save.
    double number(const char* field) { return table().field(QString::fromLatin1(field)).asFloat(); }

    // Every table the openings touch, as text.
    QString tables()
    {
        // Party rows, then the openings, then the open items, then the open items' types, joined
        // by '/'; with all four empty the result is "///", which the first test uses to show
        // nothing was written before Save.
        QString text;
        text += rows(QStringLiteral("select \"%2\", \"EName\", \"OpeningBal\", \"CurrentBal\" from \"%1\" order by 1")
                         .arg(name(party().table), key()));
        for (const char* table : {party().openings, party().openItems})
            text += QLatin1Char('/') + rows(QStringLiteral("select \"InvoiceNo\", \"%2\", \"CurCode\", \"CurRate\", "
                                                           "\"ForeignItemTotal\", \"ItemTotal\" from \"%1\" order by 1")
                                                .arg(name(table), key()));
        text += QLatin1Char('/') + rows(QStringLiteral("select \"InvoiceNo\", \"Type\" from \"%1\" order by 1")
                                            .arg(name(party().openItems)));
        return text;
    }
    // Runs its own query on the data module's connection, so it sees the database rather than the
    // rows the window's tables hold; fields are joined by '|' and rows by ';', and an empty result
    // gives an empty string.
    QString rows(const QString& sql)
    {
        db::Query q;
        q.setDatabase(&dm.dsOndrel);
        q.sql() << sql;
        q.open();
        QStringList lines;
        for (q.first(); !q.eof(); q.next()) {
            QStringList values;
            for (db::Field* f : q.fields())
                values << f->asString();
            lines << values.join(QLatin1Char('|'));
        }
        return lines.join(QLatin1Char(';'));
    }
    // Asks the data module whether opening changes for this side are held unsaved; the tests
    // expect false after Save, Cancel and a refused or failed Delete, and true after a failed
    // Save.
    bool pending()
    {
        return dm.openingsPending(party().table == QLatin1String("client") ? TdmMasterData::Party::Client
                                                                          : TdmMasterData::Party::Vendor);
    }

    std::unique_ptr<PartyWindow> window;
};

TEST_P(OpeningWindowTest, OpeningsTypedBeforeACurrencyIsChosenAreSavedWithTheParty)
{
    open();
    add();
    enterOpenings([&] {
        typeOpening(QStringLiteral("O1"), 100);
        // Typed in the local currency, then USD chosen: the amount stays worth 390.00.
        typeOpening(QStringLiteral("O2"), 390, nullptr, false);
        // Choosing USD after typing 390 sets the rate from the currency file and converts the
        // amount, so the foreign amount becomes 390 / 7.8 = 50 while its local value stays 390.
        openings().field(u"CurCode").setString(QStringLiteral("USD"));
        EXPECT_EQ(openings().field(u"CurRate").asFloat(), 7.8);
        EXPECT_DOUBLE_EQ(openings().field(u"ForeignItemTotal").asFloat(), 50);
    });
    // Both balances are the local sum 100 + 390 = 490; the new party starts at zero, so CurrentBal
    // moves by the same amount.
    EXPECT_DOUBLE_EQ(number("OpeningBal"), 490);
    EXPECT_DOUBLE_EQ(number("CurrentBal"), 490);
    EXPECT_EQ(tables(), "///") << "nothing is written before Save";

    // Save gives the new party the first code, A0001, and writes it with both openings and their
    // open items, the USD one keeping ItemTotal 390.
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_FALSE(pending());
    EXPECT_EQ(tables(), QStringLiteral("A0001|New|490|490/O1|A0001|HKD|1|100|100;O2|A0001|USD|7.8|50|390/"
                                       "O1|A0001|HKD|1|100|100;O2|A0001|USD|7.8|50|390/O1|Opening;O2|Opening"));
    // After Save the window lists the party's open items again, now the two openings just written.
    EXPECT_EQ(window->quTransaction.recordCount(), 2) << "the open items shown again";
}

TEST_P(OpeningWindowTest, TheBalanceMovesOnceByWhatTheOpeningsChange)
{
    // Filed with a current balance of 50 and no opening, so the opening typed next adds to 50.
    file(QStringLiteral("A0001"), 50);
    open();
    edit();
    enterOpenings([&] { typeOpening(QStringLiteral("O1"), 300); });
    EXPECT_DOUBLE_EQ(number("OpeningBal"), 300);
    // 50 + 300 = 350: the balance moves by the change in the opening total.
    EXPECT_DOUBLE_EQ(number("CurrentBal"), 350);
    // A second dialog with no change leaves the total at 300, a difference of 0; adding the whole
    // opening again would give 650.
    enterOpenings([] {});
    EXPECT_DOUBLE_EQ(number("CurrentBal"), 350) << "a second dialog leaving 300 moves nothing";
    save();
    EXPECT_EQ(rows(QStringLiteral("select \"OpeningBal\", \"CurrentBal\" from \"%1\"").arg(name(party().table))),
              "300|350");

    // Editing the opening away again, in a later edit.
    edit();
    enterOpenings([&] {
        ASSERT_TRUE(openings().findKey({QStringLiteral("O1")}));
        openings().edit();
        openings().field(u"ForeignItemTotal").setFloat(120);
        openings().post();
    });
    // 350 − 300 + 120 = 170: only the change of −180 moves the balance.
    EXPECT_DOUBLE_EQ(number("CurrentBal"), 170);
    save();
    EXPECT_EQ(rows(QStringLiteral("select \"OpeningBal\", \"CurrentBal\" from \"%1\"").arg(name(party().table))),
              "120|170");
    // The open item follows the edited opening, so the single row's ItemTotal becomes 120.
    EXPECT_EQ(rows(QStringLiteral("select \"ItemTotal\" from \"%1\"").arg(name(party().openItems))), "120");
}

TEST_P(OpeningWindowTest, TheDialogOpensOnlyWhileWritingAndShowsOnlyThePartysOpenings)
{
    // Two parties, each with one opening, so the dialog's filter can be seen to hide the other
    // party's row.
    file(QStringLiteral("A0001"), 100, 100);
    file(QStringLiteral("A0002"));
    fileOpening(QStringLiteral("A0001"), QStringLiteral("O1"), 100);
    fileOpening(QStringLiteral("A0002"), QStringLiteral("O2"), 5);
    open();
    // In browse neither the double click nor Insert opens anything (an unexpected window fails the test).
    window->PageControl1->setCurrentWidget(window->tsFinancial);
    QTest::mouseDClick(window->DBEditOpeningBal, Qt::LeftButton);
    QTest::keyClick(window->DBEditOpeningBal, Qt::Key_Insert);
    EXPECT_TRUE(modals.shown().isEmpty());

    // The window opens on A0001, so the dialog below must show only O1.
    edit();
    modals.expect(party().dialog, [&](QDialog& dialog) {
        auto* grid = dialog.findChild<ui::DBGrid*>(QStringLiteral("wwDBGrid1"));
        ASSERT_TRUE(grid);
        // One row: O2 belongs to A0002 and is filtered out.
        EXPECT_EQ(grid->model()->rowCount(), 1);
        EXPECT_EQ(openings().field(u"InvoiceNo").asString(), "O1");
        // The first column's caption differs by side, "Invoice No" for customers and "InvoiceNo"
        // for vendors; column 7 is captioned Balance on both.
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(),
                  party().table == QLatin1String("client") ? "Invoice No" : "InvoiceNo");
        EXPECT_EQ(grid->model()->headerData(7, Qt::Horizontal).toString(), "Balance");
        // Switching the language while the dialog is open relabels the grid at once; English is
        // restored before the dialog closes.
        lang::translator().setLanguage(lang::Language::TraditionalChinese);
        EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("發票編號"));
        lang::translator().setLanguage(lang::Language::English);
        dialog.close();
    });
    // Insert on the focused opening-balance edit is the second way into the dialog, this time in
    // edit mode.
    window->DBEditOpeningBal->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->DBEditOpeningBal, Qt::Key_Insert);
    EXPECT_EQ(modals.shown().size(), 1);
    // Closing the dialog drops its filter on the openings table.
    EXPECT_FALSE(openings().filtered()) << "the filter goes with the dialog";
    // No opening changed, so the balance stays 100.
    EXPECT_DOUBLE_EQ(number("CurrentBal"), 100);
    cancel();
}

TEST_P(OpeningWindowTest, CancelLeavesEveryTableAsItWas)
{
    file(QStringLiteral("A0001"), 100, 100);
    fileOpening(QStringLiteral("A0001"), QStringLiteral("O1"), 100);
    open();
    // Snapshot before any change; both sessions below must end with the database equal to it.
    const QString before = tables();
    add();
    enterOpenings([&] { typeOpening(QStringLiteral("O2"), 40); });
    // Cancelling the added party must drop O2 too, though the dialog had posted it.
    cancel();
    edit();
    enterOpenings([&] {
        typeOpening(QStringLiteral("O3"), 60);
        ASSERT_TRUE(openings().findKey({QStringLiteral("O1")}));
        openings().remove();
    });
    // 100 − 100 for the removed O1 + 60 for O3 = 60, shown before Cancel.
    EXPECT_DOUBLE_EQ(number("CurrentBal"), 60);
    cancel();
    EXPECT_FALSE(pending());
    EXPECT_EQ(tables(), before);
    // Cancel restores the party row's balance to 100 as well as the tables.
    EXPECT_DOUBLE_EQ(number("CurrentBal"), 100);
    EXPECT_TRUE(errors.errors.empty());
}

// On a folder as the installer leaves it, the company's currency need not be in the currency file yet: the
// new row's default stands, and passing through the currency cell keeps it without a word.
TEST_P(OpeningWindowTest, TheCompanyCurrencyMissingFromTheCurrencyFileIsKeptByTheCurrencyColumn)
{
    // Only the company's currency is removed; USD stays in the currency file.
    execute("delete from \"currency\" where \"CurCode\" = 'HKD'");
    open();
    add();
    enterOpenings([&] {
        // The grid is sought in the active modal widget first and, failing that, among the
        // top-level widgets by the dialog's object name.
        auto* grid = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->findChild<ui::DBGrid*>()
                                                       : nullptr;
        if (!grid)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String(party().dialog))
                    grid = top->findChild<ui::DBGrid*>(QStringLiteral("wwDBGrid1"));
        ASSERT_TRUE(grid);
        grid->setFocus(Qt::OtherFocusReason);
        // Insert in the grid starts a new opening row, which must take the company currency HKD
        // even though HKD is no longer in the currency file.
        QTest::keyClick(grid, Qt::Key_Insert);
        ASSERT_EQ(openings().state(), db::State::Insert);
        EXPECT_EQ(openings().field(u"CurCode").asString(), "HKD");
        openings().field(u"InvoiceNo").setString(QStringLiteral("O1"));
        openings().field(u"ForeignItemTotal").setFloat(10);
        // Column 3 of the current row is taken as the currency cell; opening its editor and
        // pressing Return must leave HKD in place.
        const QModelIndex currency = grid->model()->index(grid->currentIndex().row(), 3);
        grid->setCurrentIndex(currency);
        grid->edit(currency);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(openings().field(u"CurCode").asString(), "HKD");
    });
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty());
    // The open item is written in HKD with ItemTotal 10.
    EXPECT_EQ(rows(QStringLiteral("select \"CurCode\", \"ItemTotal\" from \"%1\"").arg(name(party().openItems))),
              "HKD|10");
}

// A receipt's allocation still pending in the shared open items (the window opened by F6) is not the party
// window's to save or to drop.
TEST_P(OpeningWindowTest, APendingChangeInTheSharedOpenItemsIsLeftAlone)
{
    file(QStringLiteral("A0001"));
    // An unpaid invoice I1 of 80 in the open items, not an opening.
    execute(QStringLiteral("insert into \"%1\" (\"InvoiceNo\", \"%2\", \"ItemTotal\", \"Paid\", \"Type\") "
                           "values ('I1', 'A0001', 80, 0, 'In')")
                .arg(name(party().openItems), key()));
    open();
    // The data module's open-items table, edited here as another window would edit it: Paid 30 is
    // posted but stays a pending update, not written.
    db::Table& shared = dm.*party().sharedOpenItems;
    ASSERT_TRUE(shared.findKey({QStringLiteral("I1")}));
    shared.edit();
    shared.field(u"Paid").setFloat(30);
    shared.post();
    add();
    enterOpenings([&] { typeOpening(QStringLiteral("O1"), 10); });
    // Saving a party with an opening writes to the same open-items table in the database, yet must
    // not carry the pending Paid 30 with it.
    save();
    add();
    enterOpenings([&] { typeOpening(QStringLiteral("O2"), 20); });
    cancel();
    // After a Save and a Cancel the change is still pending, the database still shows Paid 0, and
    // the cached row still shows 30.
    EXPECT_TRUE(shared.updatesPending());
    EXPECT_EQ(rows(QStringLiteral("select \"Paid\" from \"%1\" where \"InvoiceNo\" = 'I1'").arg(name(party().openItems))),
              "0");
    ASSERT_TRUE(shared.findKey({QStringLiteral("I1")}));
    EXPECT_DOUBLE_EQ(shared.field(u"Paid").asFloat(), 30);
    // Dropped here, so the test ends with no pending change.
    shared.cancelUpdates();
}

TEST_P(OpeningWindowTest, OpeningsFollowACodeRaisedBecauseAnotherCopyTookIt)
{
    open();
    add();
    // The window proposes A0001, the first free code, for this party.
    enterOpenings([&] { typeOpening(QStringLiteral("O1"), 100); });
    // A second connection, standing for another copy of the program, files A0001 and an opening T1
    // for it before this copy saves.
    auto other = anotherUser();
    other->execute(QStringLiteral("insert into \"%1\" (\"%2\", \"EName\") values ('A0001', 'Theirs')")
                       .arg(name(party().table), key()));
    other->execute(QStringLiteral("insert into \"%1\" (\"InvoiceNo\", \"%2\", \"ForeignItemTotal\") values ('T1', 'A0001', 5)")
                       .arg(name(party().openings), key()));
    // Save reports the code as used and raises it to A0002; the typed opening O1 must move with
    // it.
    messages.expect("UsedBy");
    save();
    EXPECT_FALSE(window->isEditing());
    // T1, which the other copy put only into the openings table, stays with A0001, and O1 is filed
    // under A0002 in both tables.
    EXPECT_EQ(rows(QStringLiteral("select \"InvoiceNo\", \"%2\" from \"%1\" order by 1").arg(name(party().openings), key())),
              "O1|A0002;T1|A0001");
    EXPECT_EQ(rows(QStringLiteral("select \"InvoiceNo\", \"%2\" from \"%1\" order by 1").arg(name(party().openItems), key())),
              "O1|A0002");

    // Typed over before Save: the pending openings take the new code at once.
    add();
    enterOpenings([&] { typeOpening(QStringLiteral("O5"), 7); });
    // The key is changed on the field directly while O5 is still pending; reopening the dialog
    // must find O5 under B0001 through the dialog's filter on the new code.
    table().field(key()).setString(QStringLiteral("B0001"));
    enterOpenings([&] {
        EXPECT_EQ(openings().recordCount(), 1);
        EXPECT_EQ(openings().field(key()).asString(), "B0001");
    });
    save();
    EXPECT_EQ(rows(QStringLiteral("select \"%2\" from \"%1\" where \"InvoiceNo\" = 'O5'").arg(name(party().openItems), key())),
              "B0001");
}

// Each write statement of the Save fails in turn: nothing is written, the party stays in edit with its
// openings, and the Save that finally goes through writes everything once.
TEST_P(OpeningWindowTest, ASaveFailingAtAnyStatementWritesNothingAndARetryWritesOnce)
{
    // A0001 is filed with an opening O1 of 100 and a current balance of 110, so the edit round
    // gives a result distinct from the adding round: 110 − 100 + 150 = 160.
    file(QStringLiteral("A0001"), 110, 100);
    fileOpening(QStringLiteral("A0001"), QStringLiteral("O1"), 100);
    // The same walk through failing statements, once for a new party and once for an edit of
    // A0001.
    for (bool adding : {true, false}) {
        SCOPED_TRACE(adding ? "adding" : "editing");
        open();
        if (adding) {
            add();
        } else {
            ASSERT_TRUE(table().findKey({QStringLiteral("A0001")}));
            edit();
        }
        enterOpenings([&] {
            typeOpening(QStringLiteral("N1"), 100);
            // typeOpening sets the amount before the currency, so 50 is converted to USD while its
            // local value stays 50; the openings total 100 + 50 = 150.
            typeOpening(QStringLiteral("N2"), 50, "USD");   // 50.00 typed in the local currency, then USD
            if (!adding) {
                ASSERT_TRUE(openings().findKey({QStringLiteral("O1")}));
                openings().remove();
            }
        });
        // The values and tables that every failed Save must leave untouched.
        const double opening = number("OpeningBal"), balance = number("CurrentBal");
        const QString before = tables();
        int failed = 0;
        // failWriteStatement(n) makes the nth write statement of the next Save fail and 0 turns it
        // off; n rises until a Save gets through, which ends edit mode and breaks the loop, and
        // the bound of 40 keeps the loop finite.
        for (int statement = 1; statement < 40; ++statement) {
            dm.dsOndrel.failWriteStatement(statement);
            save();
            dm.dsOndrel.failWriteStatement(0);
            if (!window->isEditing())
                break;
            ++failed;
            // Each failed Save reports exactly one error, and the list is cleared for the next
            // attempt.
            ASSERT_EQ(errors.errors.size(), 1u) << statement;
            errors.errors.clear();
            EXPECT_EQ(table().state(), adding ? db::State::Insert : db::State::Edit);
            // A failure at any statement leaves every table as before, so the earlier statements
            // of that Save were undone too.
            EXPECT_EQ(tables(), before) << statement;
            EXPECT_TRUE(pending());
            EXPECT_DOUBLE_EQ(number("OpeningBal"), opening);
            EXPECT_DOUBLE_EQ(number("CurrentBal"), balance) << statement;
        }
        EXPECT_GE(failed, 5) << "the party row, two or three openings and their open items";
        EXPECT_FALSE(window->isEditing());
        EXPECT_TRUE(errors.errors.empty());
        // The new party takes A0002 because A0001 is filed; the edit round keeps A0001.
        const QString code = adding ? QStringLiteral("A0002") : QStringLiteral("A0001");
        // rows() binds no parameters, so the quoted code is spliced into the text in place of :c;
        // adding gives 0 + 150 = 150, editing 110 − 100 + 150 = 160, with an opening total of 150
        // in both.
        EXPECT_EQ(rows(QStringLiteral("select \"OpeningBal\", \"CurrentBal\" from \"%1\" where \"%2\" = :c")
                           .arg(name(party().table), key())
                           .replace(QStringLiteral(":c"), QLatin1Char('\'') + code + QLatin1Char('\''))),
                  adding ? "150|150" : "150|160");
        // N1 and N2 appear once each, even after all the failed attempts.
        EXPECT_EQ(rows(QStringLiteral("select \"InvoiceNo\" from \"%1\" where \"%2\" = '%3' order by 1")
                           .arg(name(party().openItems), key(), code)),
                  "N1;N2") << "each once";
        // The next round opens its own window.
        window.reset();
        // The numbers free again for the next round.
        for (const char* table : {party().openings, party().openItems})
            execute(QStringLiteral("update \"%1\" set \"InvoiceNo\" = '%2' || \"InvoiceNo\" where \"InvoiceNo\" like 'N%'")
                        .arg(name(table), adding ? QStringLiteral("A") : QStringLiteral("E")));
    }
}

TEST_P(OpeningWindowTest, DeleteTakesTheOpeningsAlongUnlessOneIsAllocated)
{
    // Settled openings: a balance of zero.
    file(QStringLiteral("A0001"), 0, 0);
    // O1 and O2 cancel out, so A0001's balance of zero lets the delete go ahead.
    fileOpening(QStringLiteral("A0001"), QStringLiteral("O1"), 100);
    fileOpening(QStringLiteral("A0001"), QStringLiteral("O2"), -100);
    file(QStringLiteral("A0002"), 0, 0);
    // O3 is zero, but an allocation row R1 pays 10 against it, which is what must block deleting
    // A0002.
    fileOpening(QStringLiteral("A0002"), QStringLiteral("O3"), 0);
    execute(QStringLiteral("insert into \"%1\" (\"JnlNo\", \"ItemNo\", \"InvoiceNo\", \"Pay\", \"ForPay\") "
                           "values ('R1', 1, 'O3', 10, 10)")
                .arg(name(party().allocations)));
    open();
    messages.expect("DeleteRecord", Answer::Yes);
    // The window opens on A0001; the delete removes the party, both openings and both open items,
    // leaving only A0002's rows in the snapshot.
    window->BitBtnDel->click();
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_EQ(tables(), "A0002|Filed|0|0/O3|A0002|HKD|1|0|0/O3|A0002|HKD|1|0|0/O3|Opening");

    ASSERT_TRUE(table().findKey({QStringLiteral("A0002")}));
    messages.expect("DeleteRecord", Answer::Yes);
    // The delete is confirmed and then refused with NoEdit because O3 has an allocation; every
    // table stays as it was and A0002 stays current.
    messages.expect("NoEdit");
    window->BitBtnDel->click();
    EXPECT_EQ(tables(), "A0002|Filed|0|0/O3|A0002|HKD|1|0|0/O3|A0002|HKD|1|0|0/O3|Opening");
    EXPECT_FALSE(pending());
    EXPECT_EQ(table().field(key()).asString(), "A0002");
}

// A delete whose write fails deletes nothing, openings included.
TEST_P(OpeningWindowTest, AFailedDeleteKeepsThePartyAndItsOpenings)
{
    file(QStringLiteral("A0001"), 0, 0);
    fileOpening(QStringLiteral("A0001"), QStringLiteral("O1"), 0);
    open();
    const QString before = tables();
    // Each of the first three write statements of the delete fails in turn; every attempt must
    // report one error and leave the party, its opening and its open item as before, with nothing
    // pending and A0001 still current.
    for (int statement = 1; statement <= 3; ++statement) {
        dm.dsOndrel.failWriteStatement(statement);
        messages.expect("DeleteRecord", Answer::Yes);
        window->BitBtnDel->click();
        dm.dsOndrel.failWriteStatement(0);
        EXPECT_EQ(errors.errors.size(), 1u) << statement;
        errors.errors.clear();
        EXPECT_EQ(tables(), before) << statement;
        EXPECT_FALSE(pending());
        EXPECT_EQ(table().field(key()).asString(), "A0001");
    }
}

// Random openings entered, changed, renumbered and removed, each session ended by Save or Cancel: every
// party's balance stays the sum of its open items' ItemTotal - Paid.
TEST_P(OpeningWindowTest, BalancesStayTheSumOfTheOpenItemsThroughRandomSessions)
{
    file(QStringLiteral("A0001"));
    file(QStringLiteral("A0002"));
    open();
    // A fixed seed, so every run replays the same sessions and a failure can be reproduced.
    std::mt19937 random(24);
    // A uniform number from 0 to n − 1, drawn from the one generator so the whole sequence follows
    // from the seed.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    // Invoice numbers R1, R2, … are never reused within the test, so a new or renumbered row
    // cannot clash with another R number.
    int next = 1;
    for (int session = 0; session < 12; ++session) {
        SCOPED_TRACE(session);
        // One session in four adds a party; the rest edit A0001 or A0002.
        if (pick(4) == 0) {
            add();
        } else {
            ASSERT_TRUE(table().findKey({pick(2) ? QStringLiteral("A0001") : QStringLiteral("A0002")}));
            edit();
        }
        for (int dialog = pick(2) + 1; dialog > 0; --dialog) {
            enterOpenings([&] {
                for (int step = pick(4) + 1; step > 0; --step) {
                    const int rowCount = openings().recordCount();
                    // An empty grid can only be added to; otherwise 0 adds a row, 1 changes an
                    // amount, 2 renumbers and 3 removes a row.
                    const int action = rowCount == 0 ? 0 : pick(4);
                    if (action == 0) {
                        // Amounts run from (0 − 500) / 4 = −125 to (1999 − 500) / 4 = 374.75 in
                        // steps of 0.25, and one in three is given in USD.
                        typeOpening(QStringLiteral("R%1").arg(next++), (pick(2000) - 500) / 4.0,
                                    pick(3) == 0 ? "USD" : nullptr);
                        continue;
                    }
                    openings().first();
                    // first() followed by moveBy picks a row from 0 to rowCount − 1.
                    openings().moveBy(pick(rowCount));
                    if (action == 3) {
                        openings().remove();
                        continue;
                    }
                    openings().edit();
                    if (action == 1)
                        openings().field(u"ForeignItemTotal").setFloat(pick(800) / 8.0);
                    else
                        openings().field(u"InvoiceNo").setString(QStringLiteral("R%1").arg(next++));
                    // One row in three gets a paid amount from 0 to 39, so the balances must net
                    // ItemTotal − Paid.
                    openings().field(u"ForPaid").setFloat(pick(3) == 0 ? pick(40) : 0);
                    openings().post();
                }
            });
        }
        // One session in three is cancelled; the rest are saved.
        if (pick(3) == 0) {
            cancel();
        } else {
            save();
            ASSERT_FALSE(window->isEditing());
        }
        ASSERT_TRUE(errors.errors.empty());
        // The left join gives a party with no open items a sum of 0 through coalesce, and having
        // keeps only parties whose rounded balance differs from that sum, so an empty result means
        // every party agrees.
        EXPECT_EQ(rows(QStringLiteral("select p.\"%2\", round(p.\"CurrentBal\", 2), round(coalesce(sum(u.\"ItemTotal\" - "
                                      "u.\"Paid\"), 0), 2) from \"%1\" p left join \"%3\" u on u.\"%2\" = p.\"%2\" "
                                      "group by p.\"%2\" having round(p.\"CurrentBal\", 2) <> round(coalesce(sum("
                                      "u.\"ItemTotal\" - u.\"Paid\"), 0), 2)")
                           .arg(name(party().table), key(), name(party().openItems))),
                  "");
    }
}

// Each instance is named after its parameter, "customer" or "vendor", in the test names.
INSTANTIATE_TEST_SUITE_P(Parties, OpeningWindowTest, ::testing::ValuesIn(parties),
                         [](const ::testing::TestParamInfo<Party>& info) { return std::string(info.param.name); });

}  // namespace
