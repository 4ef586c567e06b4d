// The voucher export window: the mapping shown and kept, today's date, and Export writing the day's file
// or telling why not.
#include "AdminFixture.h"

#include "admin/TfmToQarv.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

using voucher_export::Kind;

// Drives the export window on the admin fixture's data set. The day it exports is 10 March 2026,
// as the first test checks.
class VoucherExportWindowTest : public admintest::AdminTest {
protected:
    // The window is shown and active from the start, since every test clicks in it.
    VoucherExportWindowTest() : window(std::make_unique<TfmToQarv>(dm.dsOndrel, programFolder())) { showActive(*window); }

    // Builds a new window on the same data set, so what it shows afterwards comes from the stored
    // mapping.
    void reopen()
    {
        if (window)
            window->close();
        window = std::make_unique<TfmToQarv>(dm.dsOndrel, programFolder());
        showActive(*window);
    }
    // The day's file, named by day, month and year for 10 March 2026.
    QString exportFile() const { return QDir(dataFolder()).filePath(QStringLiteral("10032026.Txt")); }

    std::unique_ptr<TfmToQarv> window;
};

TEST_F(VoucherExportWindowTest, ShowsTheMappingAndTodayAndKeepsChangedCodes)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Export Data to Larkspur Accounting System"));
    EXPECT_EQ(window->wwDBDTInvoiceDate->date(), QDate(2026, 3, 10));
    EXPECT_TRUE(window->BitBtnExport->isDefault());
    EXPECT_EQ(window->BitBtnExport->text(), QStringLiteral("&Export"));
    EXPECT_EQ(window->mapping(), voucher_export::defaultMapping());
    // Codes typed in the edits survive a new window. They reach Qarv, which still holds a single
    // row.
    window->accountEdits[size_t(Kind::Sales)].main->setText(QStringLiteral("4199"));
    window->accountEdits[size_t(Kind::Payment)].sub->setText(QStringLiteral("0002"));
    reopen();
    EXPECT_EQ(window->accountEdits[size_t(Kind::Sales)].main->text(), QStringLiteral("4199"));
    EXPECT_EQ(window->accountEdits[size_t(Kind::Payment)].sub->text(), QStringLiteral("0002"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from \"Qarv\"")), QStringList{QStringLiteral("1")});
}

TEST_F(VoucherExportWindowTest, ExportWritesTheDayOrSaysWhyNot)
{
    // With no invoice on the day yet, the export refuses and writes no file.
    messages.expect(QStringLiteral("NoData"));
    window->BitBtnExport->click();
    EXPECT_FALSE(QFile::exists(exportFile()));

    // An invoice of 100.00 on the window's day at rate 1, written straight into the table.
    execute(QStringLiteral("insert into \"invoice\" (\"InvoiceNo\", \"ARJnlNo\", \"InvoiceDate\", \"ItemTotal\", \"Deposit\", "
                           "\"DiscountAmount\", \"DiscountAmount2\", \"CurRate\") "
                           "values ('I1', 'AR1', '2026-03-10', 100, 0, 0, 0, 1)"));
    // A/R now shares 4101 with Sales, so the message names both kinds and the account.
    window->accountEdits[size_t(Kind::Ar)].main->setText(QStringLiteral("4101"));
    messages.expect(QStringLiteral("VoucherAccountShared"));
    window->BitBtnExport->click();
    EXPECT_EQ(messages.shown().back().argument, QStringLiteral("Sales: A/R: 4101"));
    EXPECT_FALSE(QFile::exists(exportFile()));

    window->accountEdits[size_t(Kind::Ar)].main->setText(QStringLiteral("1101"));
    messages.expect(QStringLiteral("Completed"));
    window->BitBtnExport->click();
    QFile file(exportFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Two lines: one for A/R and one for sales.
    EXPECT_EQ(file.readAll().count('\n'), 2);
    EXPECT_EQ(window->ProgressBar1->value(), 100);
    file.close();

    ASSERT_TRUE(QFile::remove(exportFile()));
    // With a directory at the file's path, the message names the file as invalid.
    ASSERT_TRUE(QDir().mkdir(exportFile()));
    messages.expect(QStringLiteral("10032026.Txt: Export filename is invalid"));
    window->BitBtnExport->click();
    // Every expected message was shown.
    EXPECT_EQ(messages.pending(), 0);
}

// A database error in any handler (a full disk, a read-only folder) is shown, as in every utility's
// window, and the window goes on: Export works once the fault is gone, and Exit still closes.
TEST_F(VoucherExportWindowTest, ADatabaseErrorIsShownAndTheWindowStaysUsable)
{
    execute(QStringLiteral("insert into \"invoice\" (\"InvoiceNo\", \"ARJnlNo\", \"InvoiceDate\", \"ItemTotal\", \"Deposit\", "
                           "\"DiscountAmount\", \"DiscountAmount2\", \"CurRate\") "
                           "values ('I1', 'AR1', '2026-03-10', 100, 0, 0, 0, 1)"));
    // Makes the first write statement fail. The Export click then shows one error, keeps the
    // window open and writes no file.
    dm.dsOndrel.failWriteStatement(1);
    window->BitBtnExport->click();
    dm.dsOndrel.failWriteStatement(0);
    EXPECT_EQ(errors.errors.size(), 1u);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFile::exists(exportFile()));
    messages.expect(QStringLiteral("Completed"));
    // With the fault gone, the same Export completes.
    window->BitBtnExport->click();
    EXPECT_TRUE(QFile::exists(exportFile()));

    dm.dsOndrel.failWriteStatement(1);
    // Exit shows its error but closes anyway.
    window->BitBtnClose->click();
    dm.dsOndrel.failWriteStatement(0);
    EXPECT_EQ(errors.errors.size(), 2u);
    EXPECT_FALSE(window->isVisible());

    // Showing: the day's voucher lines cannot be emptied.
    dm.dsOndrel.failWriteStatement(1);
    // A new window shows its error, yet it still opens and can export.
    reopen();
    dm.dsOndrel.failWriteStatement(0);
    EXPECT_EQ(errors.errors.size(), 3u);
    EXPECT_TRUE(window->isVisible());
    messages.expect(QStringLiteral("Completed"));
    window->BitBtnExport->click();
    EXPECT_EQ(messages.pending(), 0);
}

}  // namespace
