/*
 * Checks ui::CalcEdit, a numeric edit with a pop-up calculator, set in a window beside a plain
 * QLineEdit so the focus can be moved away from it. Tests read back its formatted text and value,
 * drive the calculator by key names through pressCalculatorKey, and check that text which is no
 * number is refused with an error message while the focus stays put. Tests that send focus or keys
 * call showActive first.
 */
#include "WindowHarness.h"

#include "platform/ui/CalcEdit.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace {

class CalcEditTest : public uitest::WindowTest {
protected:
    // The layout takes window as its parent, so adding both widgets reparents them to window,
    // which deletes them; window is declared first, so it exists when this body runs.
    CalcEditTest()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
    }
    QWidget window;
    ui::CalcEdit *edit = new ui::CalcEdit;
    QLineEdit *other = new QLineEdit;
};

TEST_F(CalcEditTest, ReadsBackWhatItShows)
{
    EXPECT_EQ(edit->text(), QStringLiteral("0"));
    EXPECT_EQ(edit->maxLength(), 25);
    // Negatives show in parentheses with two decimals, while value() still reads the signed
    // number.
    edit->setValue(-2);
    EXPECT_EQ(edit->text(), QStringLiteral("(2.00)"));
    EXPECT_TRUE(edit->isValid());
    EXPECT_DOUBLE_EQ(edit->value(), -2);
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1,234.50"));
    EXPECT_DOUBLE_EQ(edit->value(), 1234.5);
}

TEST_F(CalcEditTest, CalculatorStartsFromTheShownValueAndItsResultIsTaken)
{
    showActive(window);
    edit->setValue(-2);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    ASSERT_NE(edit->calculatorDisplay(), nullptr);
    EXPECT_EQ(edit->calculatorDisplay()->text(), QStringLiteral("-2"));
    // The calculator starts from -2, so -2 * 12.5 = -25, then + 1 gives -24, which OK hands back
    // to the edit as (24.00).
    for (const char *key : {"*", "1", "2", ".", "5", "+", "1", "OK"})
        edit->pressCalculatorKey(QLatin1String(key));
    EXPECT_EQ(edit->text(), QStringLiteral("(24.00)"));
    EXPECT_DOUBLE_EQ(edit->value(), -24);

    edit->showCalculator();
    for (const char *key : {"/", "0", "="})
        edit->pressCalculatorKey(QLatin1String(key));
    EXPECT_EQ(edit->calculatorDisplay()->text(), QStringLiteral("0")) << "a division by zero gives no infinity";
}

TEST_F(CalcEditTest, TextThatIsNoNumberShowsTheBadNumberTextAndKeepsTheFocus)
{
    showActive(window);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12a"));
    // Expected before the focus moves, since leaving the edit is what raises the message.
    messages.expect(QStringLiteral("12a is not a number that can be recognised!\n\nPlease re-enter the number again."));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(edit->hasFocus());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].kind, ui::MessageKind::Error);

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("(3)"));
    other->setFocus();
    EXPECT_EQ(edit->text(), QStringLiteral("(3.00)"));
}

} // namespace

namespace {

// Results the display shows with an exponent ("5e-06") are taken as the numbers they are.
TEST_F(CalcEditTest, VerySmallAndVeryLargeResultsAreTakenAsTheyAre)
{
    const struct {
        const char *format;
        std::vector<const char *> keys;
        const char *shown;
    } cases[] = {
        {"#,##0.000000", {"1", "/", "2", "0", "0", "0", "0", "0", "OK"}, "0.000005"},
        {"#,##0.000000", {"1", "/", "2", "0", "0", "0", "0", "0", "*", "3", "OK"}, "0.000015"},
        {"#,##0.00", {"9", "9", "9", "9", "9", "9", "9", "9", "*", "1", "0", "0", "0", "0", "0", "0", "0", "0", "OK"},
         "9,999,999,900,000,000.00"},
    };
    showActive(window);
    // Each case resets format and value so no earlier result carries over; 1 / 200000 = 0.000005
    // and 99999999 * 100000000 = 9,999,999,900,000,000.
    for (const auto &c : cases) {
        edit->setDisplayFormat(QLatin1String(c.format));
        edit->setValue(0);
        edit->showCalculator();
        for (const char *key : c.keys)
            edit->pressCalculatorKey(QLatin1String(key));
        EXPECT_EQ(edit->text(), QLatin1String(c.shown));
    }
}

} // namespace
