// The quantity dialog: large and small units, which edit takes the focus and may be typed into, the
// item's unit names, and amounts read back as shown ("(2.00)" is -2).
#include "PriceDialogsFixture.h"

#include "masters/TDlgShowUnit.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DBText.h"

#include <QPushButton>
#include <QTest>

TEST_F(PriceDialogsTest, QuantityDialogInLargeAndSmallUnits)
{
    // The stock table is opened before the dialog is built, so the unit labels bound to dsStock
    // have a current record to show.
    dm->taStock.open();
    TDlgShowUnit dialog(&dm->dsStock);
    // Before prepare is called, the large edit already shows 0.00 and takes at most 25 characters.
    EXPECT_EQ(dialog.acEditLargeUnit->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dialog.acEditLargeUnit->maxLength(), 25);

    // With both flags true, the large edit stays enabled and takes the focus when the dialog is
    // shown.
    dialog.prepare(3, 2, true, true);
    showActive(dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.acEditLargeUnit);
    EXPECT_EQ(dialog.DBTextLargeUnit->text(), QStringLiteral("BOX"));
    EXPECT_EQ(dialog.DBTextSmallUnit->text(), QStringLiteral("PCS"));
    dialog.acEditLargeUnit->setText(QStringLiteral("4"));
    // Brackets mark a negative amount, so "(2.00)" reads back from smallQty as -2.0.
    dialog.acEditSmallUnit->setText(QStringLiteral("(2.00)"));
    EXPECT_EQ(dialog.largeQty(), 4.0);
    EXPECT_EQ(dialog.smallQty(), -2.0);
    dialog.BitBtnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PriceDialogsTest, QuantityDialogWithoutLargeUnitFocusesTheSmallEdit)
{
    TDlgShowUnit dialog(&dm->dsStock);
    // With both flags false, the large edit is disabled and its unit label hidden, so the focus
    // falls to the small edit.
    dialog.prepare(7, 5, false, false);
    showActive(dialog);
    EXPECT_FALSE(dialog.acEditLargeUnit->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), dialog.acEditSmallUnit);
    EXPECT_FALSE(dialog.DBTextLargeUnit->isVisible());
    EXPECT_EQ(dialog.largeQty(), 0.0) << "a disabled large edit gives no large quantity";
    EXPECT_EQ(dialog.smallQty(), 5.0);
    // The dialog is hidden so that showing it again for the next prepare starts afresh.
    dialog.hide();

    // The same dialog object is reused, so this checks that prepare restores the label and the
    // focus instead of keeping the earlier state.
    dialog.prepare(1, 0, true, true);   // the next stock line shows the units again
    showActive(dialog);
    EXPECT_TRUE(dialog.DBTextLargeUnit->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.acEditLargeUnit);
}

TEST_F(PriceDialogsTest, QuantityThatIsNotANumberIsRefusedInsideTheDialog)
{
    TDlgShowUnit dialog(&dm->dsStock);
    dialog.prepare(0, 0, true, true);
    showActive(dialog);
    dialog.acEditSmallUnit->setFocus();
    // The text is a one followed by the letter O, which does not parse as a number.
    dialog.acEditSmallUnit->setText(QStringLiteral("1O"));
    messages.expect(QStringLiteral("1O is not a number that can be recognised!\n\nPlease re-enter the number again."));
    // The message is expected before Return is pressed, because Return is what checks the text.
    QTest::keyClick(dialog.acEditSmallUnit, Qt::Key_Return);
    // Pending events are handled before the checks, so a focus change queued by the refusal has
    // already taken place.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(QApplication::focusWidget(), dialog.acEditSmallUnit);

    // Once the text parses, the same Return key accepts the dialog.
    dialog.acEditSmallUnit->setText(QStringLiteral("3"));
    QTest::keyClick(dialog.acEditSmallUnit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.smallQty(), 3.0);
}
