// A lookup dialog combo narrowed by a row filter: its dialog lists, searches and lets choose only the rows
// the filter accepts, a typed code of another row is refused, and the lookup dataset itself stays
// unfiltered for everyone else.
#include "WindowHarness.h"

#include "data/PaymentAllocation.h"
#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/LookupDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using db::FieldKind;

// Binds the combo to receipts.ClientCode and looks up clients through dsClients, narrowed by
// partnerHasBalance. A fresh receipt R1 is appended for each test, so a chosen code has a record
// to go into.
class LookupRowFilterTest : public uitest::WindowTest {
protected:
    LookupRowFilterTest()
    {
        createTable(QStringLiteral("client"),
                    {{QStringLiteral("ClientCode"), FieldKind::String, 15, true},
                     {QStringLiteral("EName"), FieldKind::String, 50},
                     {QStringLiteral("CurrentBal"), FieldKind::Currency}},
                    QStringLiteral("ClientCode"));
        createTable(QStringLiteral("receipt"),
                    {{QStringLiteral("JnlNo"), FieldKind::String, 20, true},
                     {QStringLiteral("ClientCode"), FieldKind::String, 15}},
                    QStringLiteral("JnlNo"));
        // The balances are chosen so that, as the first test expects, A1 (120) and B1 (-35) are
        // offered while A2 (0.004, under one cent) and C1 (zero) are not.
        database().execute(QStringLiteral("INSERT INTO \"client\" VALUES ('A1', 'Owes', 120), ('A2', 'Settled', 0.004), "
                                          "('B1', 'In credit', -35), ('C1', 'Settled too', 0)"));
        // Both tables share the one test database; the ternary gives each its own table name.
        for (db::Table* t : {&clients, &receipts}) {
            t->setDatabase(&database());
            t->setTableName(t == &clients ? QStringLiteral("client") : QStringLiteral("receipt"));
            t->open();
        }
        window.setLayout(new QVBoxLayout);
        combo = new ui::DBLookupDialogCombo;
        window.layout()->addWidget(combo);
        other = new QLineEdit;
        window.layout()->addWidget(other);
        // The lookup's object name wwLDlgClient is the key that modals.expect matches on when the
        // dialog is shown.
        combo->bind(&dsReceipts, QStringLiteral("ClientCode"));
        combo->setLookup(&dsClients, QStringLiteral("ClientCode"),
                         {{QStringLiteral("ClientCode"), 10, QStringLiteral("Code")},
                          {QStringLiteral("EName"), 30, QStringLiteral("Name")}});
        combo->setDialog(QStringLiteral("wwLDlgClient"), QStringLiteral("Customer"));
        combo->setRowFilter(data::partnerHasBalance);   // as the payment windows narrow their partner lookup
        // The receipt is left in insert state with ClientCode unset, which the second test relies
        // on when it expects the field to stay null.
        receipts.append();
        receipts.field(QStringLiteral("JnlNo")).setString(QStringLiteral("R1"));
    }

    // Column 0 is the ClientCode column, so this returns the offered codes in the dialog's row
    // order.
    static QStringList listed(ui::LookupDialog& dialog)
    {
        QStringList codes;
        for (int row = 0; row < dialog.grid->model()->rowCount(); ++row)
            codes << dialog.grid->model()->index(row, 0).data().toString();
        return codes;
    }

    db::Table clients, receipts;
    db::DataSource dsClients{&clients}, dsReceipts{&receipts};
    QWidget window;
    ui::DBLookupDialogCombo* combo = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(LookupRowFilterTest, TheDialogOffersOnlyTheRowsTheFilterAccepts)
{
    // Parks the shared table on A2, a row the filter rejects, so opening the dialog must move it
    // to the first row that is offered.
    ASSERT_TRUE(clients.findKey({QStringLiteral("A2")}));   // where another window left the shared table
    showActive(window);
    modals.expect(QStringLiteral("wwLDlgClient"), [this](QDialog& shown) {
        auto& dialog = static_cast<ui::LookupDialog&>(shown);
        EXPECT_EQ(listed(dialog), (QStringList{QStringLiteral("A1"), QStringLiteral("B1")}));
        EXPECT_EQ(clients.field(u"ClientCode").asString(), QStringLiteral("A1")) << "opened on the first row offered";
        // Search by the second column. Typing Settled matches only the two rows the dialog hides,
        // so the position must stay on A1.
        dialog.cbSearchBy->setCurrentIndex(1);
        QTest::keyClicks(dialog.edSearch, QStringLiteral("Settled"));   // only rows it does not offer
        EXPECT_EQ(clients.field(u"ClientCode").asString(), QStringLiteral("A1"));
        dialog.edSearch->clear();
        // in matches B1's name In credit, so the search moves the shared table to B1 and OK
        // chooses it.
        QTest::keyClicks(dialog.edSearch, QStringLiteral("in"));
        EXPECT_EQ(clients.field(u"ClientCode").asString(), QStringLiteral("B1"));
        dialog.BitBtnOK->click();
    });
    // The button shows the dialog modally; the scripted handler runs while it is open, and its OK
    // writes the current client code into the receipt.
    combo->button()->click();
    EXPECT_EQ(receipts.field(u"ClientCode").asString(), QStringLiteral("B1"));

    combo->lineEdit()->setFocus();
    combo->lineEdit()->selectAll();
    // C1 exists in the client table but fails the filter. Leaving the field must refuse it with
    // the error and keep B1.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("C1"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(errors.errors, std::vector<std::string>{"'C1' is not in the list"});
    EXPECT_EQ(receipts.field(u"ClientCode").asString(), QStringLiteral("B1"));

    // The narrowing is applied inside the dialog only. The shared clients table still reports no
    // filter and all four rows.
    EXPECT_FALSE(clients.filtered());
    EXPECT_EQ(clients.recordCount(), 4) << "the lookup table itself is not filtered";
}

TEST_F(LookupRowFilterTest, OKOnARowNotOfferedChoosesNothing)
{
    // With every balance zero, the filter accepts no row and the dialog opens empty.
    database().execute(QStringLiteral("UPDATE \"client\" SET \"CurrentBal\" = 0"));
    clients.refresh();
    showActive(window);
    modals.expect(QStringLiteral("wwLDlgClient"), [](QDialog& shown) {
        auto& dialog = static_cast<ui::LookupDialog&>(shown);
        EXPECT_TRUE(listed(dialog).isEmpty());
        // OK with nothing offered must not write whatever row the table happens to be on.
        dialog.BitBtnOK->click();
    });
    combo->button()->click();
    EXPECT_TRUE(receipts.field(u"ClientCode").isNull());
}

}  // namespace
