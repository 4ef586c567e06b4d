// Random sequences of invoices and receipts (posted, edited, deleted, cancelled) as the windows enter
// them: after every step each customer's balance is what its open items still owe, and no open item is
// paid beyond its amount or below nothing.
#include "test_payment_fixture.h"

#include "data/PaymentAllocation.h"

#include <random>

namespace {

// Runs random sequences on the customer side only: invoices through the inherited invoice helpers,
// receipts through the fixture's payment helpers. It checks the balances after each step.
class ReceiptPropertyTest : public payment_test::PaymentFixture {
protected:
    const payment_test::Side& side() const override { return payment_test::customer; }

    // Default-seeded here; the test reseeds it for each run, so each seed replays the same
    // sequence of steps.
    std::mt19937 random;
    // Counters for the numbers given to new invoices and receipts; the test resets them with each
    // restart, so numbering starts again at 0001.
    int invoices = 0, receipts = 0;
    // Only receipts that were saved and not since deleted; a cancelled new receipt is never added.
    QStringList posted;   // receipt numbers

    // Both ends are inclusive, so pick(0, 4) == 0 happens one time in five.
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }
    // The list must not be empty; every caller checks this first.
    QString pickOf(const QStringList& list) { return list.at(pick(0, int(list.size()) - 1)); }
    QString customerCode() { return pick(0, 1) ? QStringLiteral("C1") : QStringLiteral("C4"); }
    // Returns 0.01 up to maxCents / 100, e.g. amount(5000) gives 0.01 to 50.00.
    double amount(int maxCents) { return pick(1, maxCents) / 100.0; }

    // rows ends each column with '|', so chopping one character turns "N0001|" into "N0001"; it
    // suits single-column selects only.
    QStringList column(const QString& sql)
    {
        QStringList out = rows(sql).split('\n', Qt::SkipEmptyParts);
        for (QString& row : out)
            row.chop(1);
        return out;
    }
    // Invoices without allocations: the invoice window edits and deletes only these.
    QStringList unpaidInvoices()
    {
        return column("select \"InvoiceNo\" from \"invoice\" where \"InvoiceNo\" not in (select \"InvoiceNo\" from \"ARPAID\")");
    }
    // What the receipt window lists for a customer: its open items in invoice-number order.
    QStringList openItemsOf(const QString& code)
    {
        // Items owing less than half a cent either way count as settled and are not offered.
        return column(QStringLiteral("select \"InvoiceNo\" from \"Arunpay\" where \"ClientCode\" = '%1' and "
                                     "abs(\"ItemTotal\" - \"Paid\") > 0.005 order by 1").arg(code));
    }

    void newRandomInvoice()
    {
        // The invoice gets a number such as N0001 and a random customer, C1 or C4.
        newInvoice(QStringLiteral("N%1").arg(++invoices, 4, 10, QLatin1Char('0')), customerCode());
        for (int i = pick(1, 2); i > 0; --i)
            addLine(QStringLiteral("S2"), 0, pick(1, 5), amount(5000));
        // Two times in three there is no deposit; otherwise the deposit is up to the invoice's
        // foreign total, read after its lines are added.
        dm->taInvoice.field(u"Deposit").setFloat(pick(0, 2) ? 0 : amount(int(num(u"ForeignItemTotal") * 100)));
        dm->taInvoice.post();
    }
    double num(const char16_t* field) { return dm->taInvoice.field(field).asFloat(); }

    void changeRandomInvoice(const QString& invoice)
    {
        ASSERT_TRUE(dm->taInvoice.findKey({invoice}));
        // One time in three the invoice is deleted instead of edited.
        if (pick(0, 2) == 0) {
            dm->taInvoice.remove();
            return;
        }
        dm->taInvoice.edit();
        if (pick(0, 1))
            changeLine(1, 0, pick(1, 5));
        dm->taInvoice.field(u"Deposit").setFloat(pick(0, 1) ? 0 : amount(int(num(u"ForeignItemTotal") * 100)));
        // Four edits in five are saved, and the rest are cancelled.
        pick(0, 4) ? dm->taInvoice.post() : dm->taInvoice.cancel();
    }

    // A receipt allocated automatically, or line by line with any payment (the lines cap it).
    void newRandomReceipt()
    {
        const QString code = customerCode();
        const QStringList open = openItemsOf(code);
        // A customer with nothing open gets no receipt, and no receipt number is used.
        if (open.isEmpty())
            return;
        const QString number = QStringLiteral("R%1").arg(++receipts, 4, 10, QLatin1Char('0'));
        newPayment(number, code);
        if (pick(0, 1)) {
            std::vector<money::Scaled> amounts;
            for (const QString& invoice : open)
                amounts.push_back(money::Scaled(openAmount(invoice)));
            // Each allocation line's item indexes into open, in the same order as the amounts
            // passed in.
            const data::Allocation allocation = data::allocatePayment(amounts, money::Scaled(amount(60000)));
            for (const data::AllocationLine& line : allocation.lines)
                addPaymentLine(open[int(line.item)], line.pay.toDouble());
        } else {
            for (int i = pick(1, 3); i > 0; --i)
                addPaymentLine(pickOf(open), amount(20000) - 50);
        }
        // A cancelled receipt never enters posted.
        if (pick(0, 4) == 0) {
            header().cancel();
            return;
        }
        header().post();
        posted << number;
    }

    void changeRandomReceipt()
    {
        const QString number = pickOf(posted);
        ASSERT_TRUE(header().locate(QStringLiteral("JnlNo"), {number}));
        // One time in four the receipt is deleted.
        if (pick(0, 3) == 0) {
            header().remove();
            posted.removeAll(number);
            return;
        }
        header().edit();
        const QString code = header().field(u"ClientCode").asString();
        if (pick(0, 4) == 0) {
            // Another customer: the window deletes the lines first.
            dm->DeleteArPayItems();
            header().field(u"ClientCode").setString(code == QLatin1String("C1") ? QStringLiteral("C4") : QStringLiteral("C1"));
        }
        // Read after any change of customer, so new lines choose that customer's items.
        const QStringList open = openItemsOf(header().field(u"ClientCode").asString());
        for (int i = pick(1, 3); i > 0; --i) {
            // Action 0 adds a line and 1 deletes one. Action 2 edits a line and moves it to
            // another item, while 3 changes only the payment. With nothing open, action 0 falls
            // through to a payment-only edit.
            const int action = pick(0, 3);
            if (action == 0 && !open.isEmpty()) {
                addPaymentLine(pickOf(open), amount(20000) - 50);
            } else if (!lines().isEmpty()) {
                lines().first();
                // Picks the first line or one up to three past it.
                lines().moveBy(pick(0, 3));
                if (action == 1) {
                    lines().remove();
                } else {
                    lines().edit();
                    if (action == 2 && !open.isEmpty())
                        chooseInvoice(pickOf(open));
                    lines().field(u"Pay").setFloat(amount(20000) - 50);
                    // Five line edits in six are posted.
                    pick(0, 5) ? lines().post() : lines().cancel();
                }
            }
        }
        pick(0, 4) ? header().post() : header().cancel();
    }

    void expectBalancesOwed()
    {
        // Clients without open items must show 0, which the coalesce supplies.
        EXPECT_EQ(rows("select c.\"ClientCode\", round(cast(c.\"CurrentBal\" as numeric), 2) from \"client\" c order by 1"),
                  rows("select c.\"ClientCode\", round(cast(coalesce((select sum(u.\"ItemTotal\" - u.\"Paid\") from \"Arunpay\" u "
                       "where u.\"ClientCode\" = c.\"ClientCode\"), 0) as numeric), 2) from \"client\" c order by 1"));
        // Allows 0.00001 for floating-point drift in either direction.
        EXPECT_EQ(rows("select \"InvoiceNo\", \"ItemTotal\", \"Paid\" from \"Arunpay\" where \"Paid\" < -0.00001 or "
                       "\"Paid\" > \"ItemTotal\" + 0.00001"),
                  "");
    }
};

TEST_F(ReceiptPropertyTest, EveryCustomerOwesWhatItsOpenItemsSay)
{
    // Each seed starts again from the fixture's data.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        restartPayments();
        random.seed(seed);
        invoices = receipts = 0;
        posted.clear();
        for (int step = 0; step < 40; ++step) {
            SCOPED_TRACE(step);
            // A roll of 0–2 adds an invoice and 3–4 changes an unpaid one. A roll of 5–7 adds a
            // receipt and 8–9 changes a saved receipt. A 3–4 with no unpaid invoice, or an 8–9
            // with no saved receipts, adds a receipt instead.
            const int kind = pick(0, 9);
            const QStringList unpaid = unpaidInvoices();
            if (kind < 3)
                newRandomInvoice();
            else if (kind < 5 && !unpaid.isEmpty())
                changeRandomInvoice(pickOf(unpaid));
            else if (kind < 8 || posted.isEmpty())
                newRandomReceipt();
            else
                changeRandomReceipt();
            expectBalancesOwed();
            // Stops at the first broken step so that later steps do not repeat the same failure.
            if (HasFailure())
                return;
        }
        // Guards against a run where every receipt was skipped or cancelled, which would check
        // nothing.
        EXPECT_GT(value("select count(*) from \"ARPAID\"").toInt(), 0) << "receipts were saved";
    }
}

}  // namespace
