// Two copies of the program on one data folder with the invoice window open on the same invoice: one
// edits or deletes it at a time, a number another copy took at the last moment is asked about, and
// whatever they do, stock on hand and the customer's balance stay whole.
#include "InvoiceCopy.h"
#include "InvoiceWindowTest.h"

#include "tests/support/child/ChildProcess.h"

#include <gmock/gmock.h>

namespace {

using Answer = ui::MessageAnswer;
using testing::HasSubstr;
using testing::StartsWith;

class InvoiceCopies : public InvoiceWindowTest {
protected:
    // I000001: five pens at 10.00 for C1, saved; then the other copy opens its window on it.
    void saveFirstInvoice()
    {
        open();
        add();
        addLine("S1", 0, 5);
        save();
        ASSERT_DOUBLE_EQ(balance(), 50);
        other = std::make_unique<testsupport::ChildProcess>(
            QStringList{QStringLiteral("invoice-window"), dataFolder(), programFolder()});
        ASSERT_EQ(other->readLine(), "READY");
    }
    double balance() { return number("select \"CurrentBal\" from \"client\" where \"ClientCode\" = 'C1'"); }
    // Stock on hand is the opening stock plus the stock journal; the balance is the open items.
    void expectWhole()
    {
        EXPECT_EQ(number("select sum(\"StockOnHand\") from \"stock\""),
                  150 + number("select ifnull(sum(\"Qty\"), 0) from \"stockjnl\""));
        EXPECT_DOUBLE_EQ(balance(), number("select ifnull(sum(\"ItemTotal\" - \"Paid\"), 0) from \"Arunpay\" "
                                           "where \"ClientCode\" = 'C1'"));
    }
    void edit()
    {
        messages.expect("EditRecord", Answer::Yes);
        window->BitBtnEdit->click();
    }
    void remove()
    {
        messages.expect("DeleteRecord", Answer::Yes);
        window->BitBtnDel->click();
    }
    std::string lastError()
    {
        const std::string error = errors.errors.empty() ? std::string() : errors.errors.back();
        errors.errors.clear();
        return error;
    }

    std::unique_ptr<testsupport::ChildProcess> other;
};

TEST_F(InvoiceCopies, EditAgainstEditOneAtATimeEachFromWhatTheOtherSaved)
{
    saveFirstInvoice();
    edit();
    ASSERT_TRUE(window->isEditing());
    EXPECT_THAT(other->ask("edit").toStdString(), HasSubstr("Record locked by another user"));
    EXPECT_THAT(other->ask("delete").toStdString(), HasSubstr("Record locked by another user"));
    salestest::setFirstLineQuantity(*dm, 7);
    window->BitBtnSave->click();
    ASSERT_FALSE(window->isEditing()) << lastError();
    EXPECT_DOUBLE_EQ(balance(), 70);

    // Now the other copy edits what this one saved, and this one waits.
    ASSERT_EQ(other->ask("edit"), "EDITING");
    edit();
    EXPECT_FALSE(window->isEditing());
    EXPECT_THAT(lastError(), HasSubstr("Record locked by another user"));
    EXPECT_EQ(other->ask("qty 3"), "OK");
    EXPECT_EQ(other->ask("save"), "SAVED");
    EXPECT_EQ(number("select \"Qty\" from \"invitem\""), 3);
    EXPECT_DOUBLE_EQ(balance(), 30);
    expectWhole();
}

TEST_F(InvoiceCopies, DeleteAgainstDeleteReversesTheInvoiceOnce)
{
    saveFirstInvoice();
    EXPECT_EQ(other->ask("delete"), "DELETED");
    remove();
    EXPECT_THAT(lastError(), HasSubstr("Record/Key deleted."));
    EXPECT_EQ(count("invoice"), 0);
    EXPECT_DOUBLE_EQ(balance(), 0);
    EXPECT_EQ(number("select \"StockOnHand\" from \"stock\" where \"StockCode\" = 'S1'"), 100);
    expectWhole();
}

TEST_F(InvoiceCopies, EditAgainstDeleteRefusesTheDeleteUntilTheEditEnds)
{
    saveFirstInvoice();
    ASSERT_EQ(other->ask("edit"), "EDITING");
    remove();
    EXPECT_THAT(lastError(), HasSubstr("Record locked by another user"));
    EXPECT_EQ(count("invoice"), 1);
    EXPECT_EQ(other->ask("qty 2"), "OK");
    EXPECT_EQ(other->ask("save"), "SAVED");

    edit();   // from what the other copy saved
    ASSERT_TRUE(window->isEditing());
    EXPECT_EQ(dm->taInvItem.field(u"Qty").asFloat(), 2);
    EXPECT_THAT(other->ask("delete").toStdString(), HasSubstr("Record locked by another user"));
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
    EXPECT_EQ(other->ask("delete"), "DELETED");
    EXPECT_DOUBLE_EQ(balance(), 0);
    expectWhole();
}

// Another copy commits the same number between this copy's check at Save and its apply: the key
// violation rolls the apply back and takes the number question, and Yes saves once under the next number.
TEST_F(InvoiceCopies, NumberTakenAtTheLastMomentIsAskedAboutAndSavedOnceUnderTheNext)
{
    open();
    add();
    addLine("S1", 0, 4);
    const std::unique_ptr<db::Database> copy = anotherUser();
    const db::Handler rules = dm->taInvoice.beforePost;
    bool taken = false;
    dm->taInvoice.beforePost = [&](db::DataSet& ds) {
        if (!std::exchange(taken, true))
            copy->execute("insert into \"invoice\" (\"InvoiceNo\", \"ClientCode\") values ('I000001', 'C3')");
        if (rules)
            rules(ds);
    };
    messages.expect("Number I000001 was used by other, system will use I000002 to replace I000001, do you want "
                    "to save record?",
                    Answer::Yes);
    save();
    EXPECT_FALSE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    EXPECT_EQ(value("select \"ClientCode\" from \"invoice\" where \"InvoiceNo\" = 'I000001'"), "C3");
    EXPECT_EQ(value("select group_concat(\"InvoiceNo\") from \"invitem\""), "I000002") << "saved once";
    EXPECT_EQ(count("arunpay", "\"InvoiceNo\" = 'I000002' and \"ItemTotal\" = 40"), 1);
    EXPECT_DOUBLE_EQ(balance(), 40);
    expectWhole();
}

// Another copy holds the number counters longer than Add waits: Add is refused whole and the window
// is back in browse, with nothing reserved.
TEST_F(InvoiceCopies, AddRefusedOnTheCountersLockLeavesTheWindowInBrowse)
{
    execute("insert into \"systemno\" (\"InvoiceNo\") values ('I000001')");
    open();
    const std::unique_ptr<db::Database> copy = anotherUser();
    db::Table counters;
    counters.setDatabase(copy.get());
    counters.setTableName("systemno");
    counters.open();
    counters.edit();
    window->BitBtnAdd->click();
    EXPECT_THAT(lastError(), HasSubstr("Record locked by another user"));
    EXPECT_FALSE(window->isEditing());
    EXPECT_EQ(dm->taInvoice.state(), db::State::Browse);
    EXPECT_TRUE(window->BitBtnAdd->isEnabled());
    counters.cancel();
    add();
    EXPECT_EQ(dm->taInvoice.field(u"InvoiceNo").asString(), "I000001");
    EXPECT_EQ(dm->taInvoice.field(u"CurCode").asString(), "HKD");
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

}  // namespace
