// Cheque printing: the amount's words and figure from one amount in cents, the payee from the three
// lists, the bearer mark, the template by language, the tables the window opened closed again, the
// designer gate, the printed page (golden page text, a 172 x 89 mm PDF) and the window's screenshots.
#include "ReportsFixture.h"

#include "platform/report/PagePainter.h"
#include "platform/sys/Clock.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/LayoutReview.h"
#include "reports/ChequeText.h"
#include "reports/TfmCheque.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

namespace {

using reports::TfmCheque;

// Each case sends one amount through chequeAmount and checks that the words and the figure name
// the same cents. For example, 1234.565 becomes 123457 cents, so the figure is 1,234.57 and the
// words end FIFTY SEVEN CENTS. Only BIG5 gives Chinese words; GB and an empty language give the
// English ones. Zero, 0.004, -5 and one billion each give a figure but no words.
TEST(ChequeText, WordsAndFigureSayTheSameCents)
{
    struct Case {
        double amount;
        const char* language;
        // An empty string means the case expects no words at all.
        const char* words;   // "" for none
        const char* figure;
    };
    const Case cases[] = {
        {1234.50, "English", "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS  AND FIFTY CENTS ONLY", "1,234.50"},
        {1234.50, "BIG5", "壹 千 貳 百 參 拾 肆 元 伍 角正", "1,234.50"},
        {1234.50, "GB", "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS  AND FIFTY CENTS ONLY", "1,234.50"},
        {1234.50, "", "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS  AND FIFTY CENTS ONLY", "1,234.50"},
        {1234.565, "English", "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS  AND FIFTY SEVEN CENTS ONLY", "1,234.57"},
        {0, "English", "", "0.00"},
        {0.004, "English", "", "0.00"},   // nothing to pay once in cents
        {-5, "English", "", "-5.00"},
        {1000000000, "English", "", "1,000,000,000.00"},
    };
    for (const Case& c : cases) {
        // Tags any failure with its amount and language, so the failing case can be told apart
        // from the other eight.
        SCOPED_TRACE(std::to_string(c.amount) + " " + c.language);
        const reports::ChequeAmount amount = reports::chequeAmount(c.amount, QString::fromUtf8(c.language));
        EXPECT_EQ(amount.words, QString::fromUtf8(c.words));
        EXPECT_EQ(amount.figure, QString::fromUtf8(c.figure));
    }
    // The stars fill the bearer line on a cheque that is not payable to bearer; a bearer cheque
    // prints nothing there.
    EXPECT_EQ(reports::chequeBearerMark(false), QStringLiteral("*********"));
    EXPECT_EQ(reports::chequeBearerMark(true), QString());
    // BIG5 and GB share the C template; English takes the E one.
    EXPECT_EQ(reports::chequeTemplateFileName(QStringLiteral("BIG5")), QStringLiteral("CCheque.RTM"));
    EXPECT_EQ(reports::chequeTemplateFileName(QStringLiteral("GB")), QStringLiteral("CCheque.RTM"));
    EXPECT_EQ(reports::chequeTemplateFileName(QStringLiteral("English")), QStringLiteral("ECheque.RTM"));
}

// Seeds one customer, one vendor and one staff member as the payees the three lists offer.
class ChequeTest : public reportstest::ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        execute(QStringLiteral("insert into \"client\" (\"ClientCode\", \"EName\") values ('A001', 'Alder Trading Ltd')"));
        execute(QStringLiteral("insert into \"vendor\" (\"VendorCode\", \"EName\") values ('V001', 'Vine Supplies')"));
        execute(QStringLiteral("insert into \"Staff\" (\"StaffCode\", \"Name\", \"CName\") values ('S01', 'Sam Lee', '李森')"));
    }

    // Opens the list and takes the row it stands on, as Enter in the list does.
    static void choose(ui::DBLookupCombo* list)
    {
        // The list must be open before Return reaches its grid; Return then takes the row the grid
        // stands on.
        list->choose();
        QTest::keyClick(list->listGrid(), Qt::Key_Return);
    }
    // Joins a component's printed texts with '|', so a label printed over two lines reads as
    // "first|second".
    QString printed(const char* component) const { return lastPages().texts(QString::fromLatin1(component)).join('|'); }

    // Fixes the clock at 10 March 2026, 9:30, so the date field opens on that day and the print
    // shows 10/03/2026.
    sys::FixedClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 30))};
};

// Choosing a payee from one list empties the other lists, so the name always comes from the last
// list chosen. A staff row gives its Name, not its CName.
TEST_F(ChequeTest, ThePayeeComesFromTheLastListChosen)
{
    TfmCheque cheque(context());
    cheque.show();
    // The date field starts at the clock's date and the amount starts at "0".
    EXPECT_EQ(cheque.wwDBDTDate->date(), QDate(2026, 3, 10));
    EXPECT_EQ(cheque.adEditAmount->text(), QStringLiteral("0"));
    choose(cheque.wwDBLCClientCode);
    EXPECT_EQ(cheque.EditName->text(), QStringLiteral("Alder Trading Ltd"));
    choose(cheque.wwDBLCVendorCode);
    EXPECT_EQ(cheque.EditName->text(), QStringLiteral("Vine Supplies"));
    EXPECT_EQ(cheque.wwDBLCClientCode->text(), QString()) << "the customer list is emptied";
    EXPECT_EQ(cheque.wwDBLCVendorCode->text(), QStringLiteral("V001"));
    choose(cheque.wwDBLCSoldBy);
    EXPECT_EQ(cheque.EditName->text(), QStringLiteral("Sam Lee")) << "staff by Name";
    EXPECT_EQ(cheque.wwDBLCVendorCode->text(), QString());
    // The name field also takes a typed payee that is in none of the lists.
    cheque.EditName->setText(QStringLiteral("Cash"));   // or typed
    cheque.close();
}

// A code typed into a payee list and left with Tab chooses its row; one of no row is refused with the
// list's message and the payee stays.
TEST_F(ChequeTest, ACodeTypedIntoAListAndLeftWithTabChoosesThePayee)
{
    TfmCheque cheque(context());
    cheque.show();
    // Focus only moves within the active window, so the window is made active before the typing
    // and the Tab.
    cheque.activateWindow();
    QApplication::setActiveWindow(&cheque);
    // Focuses the list's line edit, types the code key by key and leaves with Tab. It then
    // processes events, so the lookup that runs on leaving has finished before the checks.
    const auto typeAndTab = [](ui::DBLookupCombo* list, const QString& code) {
        list->lineEdit()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(list->lineEdit(), code);
        QTest::keyClick(list->lineEdit(), Qt::Key_Tab);
        QApplication::processEvents();
    };
    typeAndTab(cheque.wwDBLCClientCode, QStringLiteral("A001"));
    EXPECT_EQ(cheque.EditName->text(), QStringLiteral("Alder Trading Ltd"));
    // The lower-case code still finds V001, and the list rewrites the code in its own spelling.
    typeAndTab(cheque.wwDBLCVendorCode, QStringLiteral("v001"));
    EXPECT_EQ(cheque.EditName->text(), QStringLiteral("Vine Supplies"));
    EXPECT_EQ(cheque.wwDBLCVendorCode->text(), QStringLiteral("V001")) << "as the list spells it";
    EXPECT_EQ(cheque.wwDBLCClientCode->text(), QString()) << "the customer list is emptied";
    EXPECT_TRUE(exceptions.errors.isEmpty());

    // S99 is not on the staff list. The list's message is recorded, the payee and the vendor code
    // stay as they were, and focus stays in the staff list.
    typeAndTab(cheque.wwDBLCSoldBy, QStringLiteral("S99"));
    EXPECT_EQ(exceptions.errors, QStringList{QStringLiteral("'S99' is not in the list")});
    EXPECT_EQ(cheque.EditName->text(), QStringLiteral("Vine Supplies"));
    EXPECT_EQ(cheque.wwDBLCVendorCode->text(), QStringLiteral("V001"));
    EXPECT_EQ(QApplication::focusWidget(), cheque.wwDBLCSoldBy->lineEdit()) << "kept to be mended";
    exceptions.errors.clear();
    cheque.close();
}

// The words are rewritten on each change to the amount. "1,234.565" is read despite its comma and
// rounds to fifty seven cents; "-3" clears the words.
TEST_F(ChequeTest, TheWordsFollowTheAmountAndThePrintFillsTheFiveLabels)
{
    TfmCheque cheque(context());
    cheque.show();
    cheque.EditName->setText(QStringLiteral("Vine Supplies"));
    cheque.adEditAmount->setText(QStringLiteral("1,234.565"));
    EXPECT_EQ(cheque.EditWordDollars->text(),
              QStringLiteral("ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS  AND FIFTY SEVEN CENTS ONLY"));
    cheque.adEditAmount->setText(QStringLiteral("-3"));
    EXPECT_EQ(cheque.EditWordDollars->text(), QString()) << "no words for an amount that is not positive";
    cheque.adEditAmount->setText(QStringLiteral("1234.5"));

    // Preview runs the report once on screen. The word label breaks after THIRTY FOUR, so it
    // prints over two lines.
    cheque.BitBtnPreview->click();
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs.back().device, report::Device::Screen);
    EXPECT_EQ(printed("ppLabelDate"), QStringLiteral("10/03/2026"));
    EXPECT_EQ(printed("ppLabelName"), QStringLiteral("Vine Supplies"));
    EXPECT_EQ(printed("ppLabelAmountWord"),
              QStringLiteral("ONE THOUSAND TWO HUNDRED AND THIRTY FOUR|DOLLARS  AND FIFTY CENTS ONLY")) << "over two lines";
    EXPECT_EQ(printed("ppLabelAmount"), QStringLiteral("1,234.50"));
    EXPECT_EQ(printed("ppLabelBearer"), QStringLiteral("*********"));
    EXPECT_TRUE(reportstest::matchesGolden(lastPages(), QStringLiteral("cheque")));

    // Ticking bearer empties the bearer label. The two-digit year 99 is printed as 1999.
    cheque.CBBearer->setChecked(true);
    cheque.wwDBDTDate->setText(QStringLiteral("31/12/99"));
    cheque.BitBtnPrint->click();
    ASSERT_EQ(runner.runs.size(), 2u);
    EXPECT_EQ(runner.runs.back().device, report::Device::Printer);
    EXPECT_EQ(printed("ppLabelBearer"), QString()) << "payable to bearer";
    EXPECT_EQ(printed("ppLabelDate"), QStringLiteral("31/12/1999")) << "two-digit years from 1950";

    // The message is expected before the click. "12x" cannot be read, so the run count stays at 2.
    messages.expect(QStringLiteral("12x is not a number that can be recognised!\n\nPlease re-enter the number again."));
    cheque.adEditAmount->setText(QStringLiteral("12x"));
    cheque.BitBtnPrint->click();
    EXPECT_EQ(runner.runs.size(), 2u) << "an unreadable amount prints nothing";
    cheque.close();
}

// In Traditional Chinese the window takes CCheque.RTM, sets the engine to its custom language and
// writes the words in Chinese.
TEST_F(ChequeTest, TheChineseChequeTakesTheCTemplateAndChineseWords)
{
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    TfmCheque cheque(context());
    cheque.show();
    EXPECT_EQ(cheque.templateFileName(), QStringLiteral("CCheque.RTM"));
    EXPECT_EQ(cheque.ppReport1.language, report::EngineLanguage::Custom);
    cheque.adEditAmount->setText(QStringLiteral("1234.5"));
    EXPECT_EQ(cheque.EditWordDollars->text(), QStringLiteral("壹 千 貳 百 參 拾 肆 元 伍 角正"));
    // The language changes while the window is open; the words switch to English without the
    // amount being typed again.
    lang::translator().setLanguage(lang::Language::English);
    EXPECT_EQ(cheque.EditWordDollars->text().left(3), QStringLiteral("ONE")) << "the words follow a switch";
    cheque.close();
}

TEST_F(ChequeTest, ClosingClosesOnlyTheTablesTheWindowOpened)
{
    // This table is open before the window opens, so closing the window must leave it open, while
    // the vendor and staff tables it opened itself are closed.
    dm->taClient.open();   // as an open entry window has it
    {
        TfmCheque cheque(context());
        cheque.show();
        EXPECT_TRUE(dm->taVendor.active());
        EXPECT_TRUE(dm->taStaff.active());
        cheque.BitBtnClose->click();
    }
    EXPECT_TRUE(dm->taClient.active());
    EXPECT_FALSE(dm->taVendor.active());
    EXPECT_FALSE(dm->taStaff.active());
}

TEST_F(ChequeTest, TheDesignerNeedsTheEditRightOrSupervisor)
{
    TfmCheque cheque(context());
    cheque.show();
    messages.expect(QStringLiteral("NoRight"));
    // With no edit right the NoRight message shows and the designer is not started. After the
    // right is granted for CLERK on the window's fid, the designer opens on ECheque.RTM. Once the
    // rights are deleted, SUPERVISOR still gets through.
    cheque.ModifyVoucherFormat1->trigger();
    EXPECT_EQ(designerCalls, 0);
    grantEdit(QStringLiteral("CLERK"), TfmCheque::fid);
    cheque.ModifyVoucherFormat1->trigger();
    EXPECT_EQ(designerCalls, 1);
    EXPECT_EQ(designerOptions.templateFileName, QStringLiteral("ECheque.RTM"));
    execute(QStringLiteral("delete from \"NRight\""));
    CurrentUserID = QStringLiteral("SUPERVISOR");
    cheque.ModifyVoucherFormat1->trigger();
    EXPECT_EQ(designerCalls, 2);
    cheque.close();
}

// Starts the tool, waits up to 30 seconds and returns its standard output as UTF-8. If the tool
// did not start, the result is empty, so the caller's contains check fails.
QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ChequeTest, ThePdfIsChequeSizedAndHoldsEveryFillIn)
{
    // pdfinfo comes from poppler-utils as well, so this one check covers both tools.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    TfmCheque cheque(context());
    cheque.show();
    cheque.EditName->setText(QStringLiteral("Vine Supplies"));
    cheque.adEditAmount->setText(QStringLiteral("1234.5"));
    cheque.BitBtnPrint->click();
    cheque.close();
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("cheque.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(lastPages(), path, &error)) << error.toStdString();
    // 172 x 89 mm at 72 points per 25.4 mm gives 487.6 x 252.3, which pdfinfo shows rounded as 488
    // x 252 pts.
    EXPECT_TRUE(runTool(QStringLiteral("pdfinfo"), {path}).contains(QStringLiteral("488 x 252 pts")));
    // simplified turns every run of whitespace, line breaks included, into one space, so text from
    // the word label's two lines can match a single fragment.
    const QString text = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
    for (const char* expected : {"10/03/2026", "Vine Supplies", "ONE THOUSAND TWO HUNDRED AND THIRTY FOUR DOLLARS",
                                 "FIFTY CENTS ONLY", "1,234.50", "*********"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << " not in: " << text.toStdString();
}

// A suite the screenshot command runs (the name Screenshot is taken by the journal's fixture here).
using PrintScreenshot = ChequeTest;

TEST_F(PrintScreenshot, Cheque)
{
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    // Builds, checks and shoots one window for each language in turn.
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        const QString tag = lang::languageTag(language);
        SCOPED_TRACE(tag.toStdString());
        TfmCheque cheque(context());
        // The amount is set so the words field has text in the shot.
        cheque.adEditAmount->setText(QStringLiteral("1234.5"));
        cheque.show();
        QApplication::processEvents();
        // An empty list from checkLayout means the layout check found nothing to report.
        EXPECT_EQ(ui::checkLayout(cheque), QStringList());
        if (language != lang::Language::English) {
            EXPECT_TRUE(ui::hasChinese(ui::captionsOf(cheque).join(QString())));
        }
        // With the variable unset no file is written, but the layout and caption checks still run.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(cheque, QString::fromLocal8Bit(folder), QStringLiteral("fmCheque-") + tag));
        }
        cheque.close();
    }
}

}  // namespace
