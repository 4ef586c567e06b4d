// Searching the invoices: the lookup dialog over the header table moves the window to the chosen invoice,
// and the header is back in number order with cached updates on however the dialog ends; while an
// invoice is being written there is no search.
#include "InvoiceWindowTest.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/LookupDialog.h"

#include <QLineEdit>
#include <QTest>

namespace {

using Answer = ui::MessageAnswer;
using Script = ui::ScriptedModalRunner::Script;

class InvoiceSearch : public InvoiceWindowTest {
protected:
    InvoiceSearch()
    {
        const QString invoice = QStringLiteral(
            "insert into \"invoice\" (\"InvoiceNo\", \"ARJnlNo\", \"ClientCode\", \"ClientEName\", \"CurCode\", \"CurRate\") "
            "values (:n, :j, 'C1', 'First Customer', 'HKD', 1)");
        for (int i = 1; i <= 3; ++i)
            execute(invoice, {{"n", QStringLiteral("I00000%1").arg(i)}, {"j", QStringLiteral("A00000%1").arg(i)}});
    }
    QString shown() const { return dm->taInvoice.field(u"InvoiceNo").asString(); }

    // The dialog as it opens: the header out of cached updates, the program's 10-point font.
    Script choose(const QString& typed, bool ok)
    {
        return [this, typed, ok](QDialog& d) {
            auto& dialog = static_cast<ui::LookupDialog&>(d);
            EXPECT_FALSE(dm->taInvoice.cachedUpdates());
            EXPECT_EQ(dialog.font().pointSize(), 10);
            QTest::keyClicks(dialog.edSearch, typed);
            (ok ? dialog.BitBtnOK : dialog.BitBtnCancel)->click();
        };
    }
    void expectHeaderRestored()
    {
        EXPECT_TRUE(dm->taInvoice.cachedUpdates());
        EXPECT_EQ(dm->taInvoice.indexFields(), "InvoiceNo");
    }
};

TEST_F(InvoiceSearch, TheChosenInvoiceIsShownAndTheHeaderIsRestoredHoweverTheDialogEnds)
{
    open();
    modals.expect("wwLDlgInvoice", choose("I000002", true));
    window->SearchInvoice1->trigger();
    EXPECT_EQ(shown(), "I000002");
    EXPECT_EQ(window->DBEditInvoiceNo->text(), "I000002");
    expectHeaderRestored();

    modals.expect("wwLDlgInvoice", choose("I000001", false));   // cancelled: back where it was
    window->sbSearch->click();
    EXPECT_EQ(shown(), "I000002");
    expectHeaderRestored();

    modals.expect("wwLDlgInvoice", [](QDialog&) { throw std::runtime_error("grid failed"); });
    QTest::mouseDClick(window->DBEditInvoiceNo, Qt::LeftButton);
    ASSERT_EQ(errors.errors.size(), 1u);
    EXPECT_EQ(errors.errors.front(), "grid failed");
    expectHeaderRestored();
}

TEST_F(InvoiceSearch, ThereIsNoSearchWhileAnInvoiceIsWritten)
{
    open();
    add();
    EXPECT_FALSE(window->sbSearch->isEnabled());
    window->SearchInvoice1->trigger();   // an unexpected dialog would fail the test
    QTest::mouseDClick(window->DBEditInvoiceNo, Qt::LeftButton);
    EXPECT_TRUE(window->isEditing());
    EXPECT_TRUE(errors.errors.empty()) << errors.errors.front();
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
    EXPECT_TRUE(window->sbSearch->isEnabled());
}

}  // namespace
