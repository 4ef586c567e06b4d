// The shortage, price and information lists over the stock file, and the stock range dialogs' entries.
#include "StockReportsFixture.h"

#include "platform/report/PageModel.h"
#include "platform/report/PagePainter.h"
#include "platform/ui/DBLookupCombo.h"
#include "reports/TDlgStockBalance.h"
#include "reports/TDlgStockInformation.h"
#include "reports/TDlgStockOutList.h"
#include "reports/TDlgStockPrice.h"

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace reportstest;

namespace {

class StockListReportsTest : public StockReportsTest
{
protected:
    void SetUp() override
    {
        StockReportsTest::SetUp();
        seedStock();
        // The settings file lives in a temporary directory, and TOLVANE_INI points the code at it.
        ASSERT_TRUE(config.isValid());
        qputenv("TOLVANE_INI", config.filePath(QStringLiteral("ONDREL2.INI")).toLocal8Bit());
    }
    void TearDown() override
    {
        // The variable is removed before the base teardown, so it does not reach later tests.
        qunsetenv("TOLVANE_INI");
        StockReportsTest::TearDown();
    }

    // Overwrites the settings file with a single [Invoice] section. The QFile closes when it
    // leaves scope, so the text is on disk before the next preview.
    void setPriceMask(const QString &mask)
    {
        QFile ini(config.filePath(QStringLiteral("ONDREL2.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Invoice]\r\nUnitPriceMask=%1\r\n").arg(mask).toUtf8());
    }

    const report::PageModel &preview(reports::ReportDialog &dialog)
    {
        dialog.ppReport1.printDateTime = printTime;
        dialog.BitBtnPreviewClick();
        EXPECT_FALSE(runner.runs.empty());
        return lastPages();
    }

    // Encodes a 40 by 30 image of one colour in the given format. The EXPECT records a failure if
    // that format cannot be written.
    static QByteArray picture(const char *format, QColor colour)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format)) << format;
        return bytes;
    }
    // Binds the raw bytes into the item's StockPhoto column.
    void setPhoto(const QString &item, const QByteArray &bytes)
    {
        execute(QStringLiteral("UPDATE \"stock\" SET \"StockPhoto\" = :P WHERE \"StockCode\" = :C"),
                {{QStringLiteral("P"), bytes}, {QStringLiteral("C"), item}});
    }
    // Adds an item with only its code, its name and one unit per large unit.
    void addItem(const QString &code)
    {
        execute(QStringLiteral("INSERT INTO \"stock\" (\"StockCode\", \"EName\", \"QtyPerLargeUnit\") VALUES (:C, :C, 1)"),
                {{QStringLiteral("C"), code}});
    }

    // The report's blocks in order: each item's code, then "photo" for a picture printed in its block.
    static QStringList blocks(const report::PageModel &pages)
    {
        QStringList out;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PageItem &item : pages.page(p).items) {
                const QString &name = pages.name(item.component);
                if (name == QLatin1String("ppDBTextStockCode"))
                    out << item.text;
                else if (name == QLatin1String("ppImage1") && item.kind == report::PageItem::Kind::Image)
                    out << QStringLiteral("photo");
            }
        return out;
    }

    QTemporaryDir config;
};

} // namespace

TEST_F(StockListReportsTest, ShortageListLeavesOutAnItemAtItsSafetyQuantity)
{
    TDlgStockOutList dialog(context());
    dialog.FormShow();
    const report::PageModel &pages = preview(dialog);
    // Pens 10 below 20, glue 7 below 10; paper has exactly its safety quantity.
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextStockCode")), QStringList({"P1", "P3"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextAutoUnitQty")), QStringList({"0BOX10PCS", "7PCS"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextSafetyQty")), QStringList({"20", "10"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppLabelColumn4")), QStringList({"Safty Quantity"}));
    EXPECT_TRUE(matchesGolden(pages, QStringLiteral("stock-out-list")));
    // The report's query is closed again once the preview has run.
    EXPECT_FALSE(dialog.quStock.active());
}

TEST_F(StockListReportsTest, PriceListTakesTheSettingsMaskAndKeepsItForLaterRuns)
{
    TDlgStockPrice dialog(context());
    dialog.FormShow();
    const report::PageModel &plain = preview(dialog);
    // Without a mask the prices print with a currency sign and two decimals.
    EXPECT_EQ(plain.texts(QStringLiteral("ppDBTextSmallUnitPrice")), QStringList({"$1.50", "$30.00", "$1,234.50"}));
    EXPECT_EQ(plain.texts(QStringLiteral("ppDBTextEPacking")), QStringList({"12 in a box", "tube"}));
    EXPECT_TRUE(matchesGolden(plain, QStringLiteral("stock-price")));

    setPriceMask(QStringLiteral("#,0.000"));
    const report::PageModel &masked = preview(dialog);
    EXPECT_EQ(masked.texts(QStringLiteral("ppDBTextSmallUnitPrice")), QStringList({"1.500", "30.000", "1,234.500"}));
    // The large unit price is the small price times the units per box, so 1.5 × 12 = 18.000.
    EXPECT_EQ(masked.texts(QStringLiteral("ppDBTextLargeUnitPrice")), QStringList({"18.000", "0.000", "0.000"}));
    // An empty mask keeps the three decimals taken on the earlier run.
    setPriceMask(QString());
    EXPECT_EQ(preview(dialog).texts(QStringLiteral("ppDBTextSmallUnitPrice")),
              QStringList({"1.500", "30.000", "1,234.500"}));

    dialog.wwDBLCFrom->setText(QStringLiteral("P2"));
    dialog.wwDBLCTo->setText(QStringLiteral("P2"));
    EXPECT_EQ(preview(dialog).texts(QStringLiteral("ppDBTextStockCode")), QStringList({"P2"}));
    // The P2 to P2 range set for the preview is gone from the stock table afterwards.
    EXPECT_FALSE(dm->taStock.hasRange());
    // The next run fails; the handler records one error, and the range is still removed with all 3
    // items visible.
    runner.failNext = true;
    dialog.BitBtnPreviewClick();
    EXPECT_EQ(exceptions.errors.size(), 1);
    exceptions.errors.clear();
    EXPECT_FALSE(dm->taStock.hasRange());
    EXPECT_EQ(dm->taStock.recordCount(), 3);
}

TEST_F(StockListReportsTest, InformationListPrintsEachItemsPhoto)
{
    // Without the TIFF plugin, P4's picture could not be written in that format.
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("tiff")) << "the TIFF image plugin is missing";
    addItem(QStringLiteral("P4"));
    setPhoto(QStringLiteral("P1"), picture("JPG", Qt::red));
    setPhoto(QStringLiteral("P3"), picture("BMP", Qt::green));
    setPhoto(QStringLiteral("P4"), picture("TIFF", Qt::blue));
    TDlgStockInformation dialog(context());
    dialog.FormShow();
    const report::PageModel &pages = preview(dialog);
    // Paper has no photo: its block stays empty although the pens before it had one.
    EXPECT_EQ(blocks(pages), QStringList({"P1", "photo", "P2", "P3", "photo", "P4", "photo"}));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextELargeUnit")).first(), QStringLiteral("BOX"));
    EXPECT_EQ(pages.texts(QStringLiteral("ppDBTextQtyPerLargeUnit")).first(), QStringLiteral("12"));
    EXPECT_FALSE(dm->taStock.hasRange());

    // The page checks above have already run when the test skips for a missing tool.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("information.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(pages, path, &error)) << error.toStdString();
    QProcess tool;
    tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    // Fails the test if pdfimages has not finished within 30 seconds.
    ASSERT_TRUE(tool.waitForFinished(30000));
    // Two heading lines, then one line per image.
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Three images are expected in the PDF: pens, glue and P4.
    EXPECT_EQ(lines.size() - 2, 3) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(StockListReportsTest, APhotoNoReaderCanDecodeReachesTheExceptionHandler)
{
    // These bytes do not form a picture in any format.
    setPhoto(QStringLiteral("P2"), QByteArrayLiteral("not a picture at all"));
    TDlgStockInformation dialog(context());
    dialog.FormShow();
    dialog.BitBtnPreviewClick();
    ASSERT_EQ(exceptions.errors.size(), 1);
    EXPECT_TRUE(exceptions.errors.first().contains(QLatin1String("P2"))) << exceptions.errors.first().toStdString();
    exceptions.errors.clear();
    // After the error each button is enabled again, and the stock range is cleared.
    for (QPushButton *button : {dialog.BitBtnPreview, dialog.BitBtnPrint, dialog.BitBtnCancel})
        EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(dm->taStock.hasRange());
}

TEST_F(StockListReportsTest, TableEntriesCaptionsAndTheTablesTheyClose)
{
    const reports::ReportContext c = context();
    struct Case
    {
        std::function<std::unique_ptr<reports::ReportDialog>()> make;
        double fid;
        const char *templateFile;
        const char *caption;
    };
    const Case cases[] = {
        {[&] { return std::make_unique<TDlgStockOutList>(c); }, 63000, "CSOut.RTM", "列印缺貨清單報表"},
        {[&] { return std::make_unique<TDlgStockBalance>(c); }, 64000, "CSBal.RTM", "列印存貨結存報表"},
        {[&] { return std::make_unique<TDlgStockPrice>(c); }, 65000, "CSPrice.RTM", "列印存貨價目表"},
        {[&] { return std::make_unique<TDlgStockInformation>(c); }, 66000, "CStockInfo.RTM", "列印存貨資料報表"},
    };
    // Traditional Chinese captions are checked for these four dialogs.
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    for (const Case &expected : cases) {
        // Each dialog runs once with the stock and company tables opened beforehand and once with
        // them closed.
        for (bool openBefore : {true, false}) {
            SCOPED_TRACE(std::string(expected.templateFile) + (openBefore ? " open before" : " closed before"));
            if (openBefore) {
                dm->taStock.open();
                dm->taCompany.open();
            }
            auto dialog = expected.make();
            dialog->FormShow();
            EXPECT_EQ(dialog->info().fid, expected.fid);
            EXPECT_EQ(dialog->templateFileName(), QLatin1String(expected.templateFile));
            EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(expected.caption));
            // FormShow fills the range from the first and last codes in the stock file.
            EXPECT_EQ(dialog->wwDBLCFrom->text(), QStringLiteral("P1"));
            EXPECT_EQ(dialog->wwDBLCTo->text(), QStringLiteral("P3"));
            EXPECT_TRUE(reports::reportDialogOpener(QString::fromLatin1(dialog->info().dialog), c));
            preview(*dialog);
            dialog->done(0);
            // Closing the dialog restores each table's state from before it opened.
            EXPECT_EQ(dm->taStock.active(), openBefore);
            EXPECT_EQ(dm->taCompany.active(), openBefore);
            dm->taStock.close();
            dm->taCompany.close();
        }
    }
}
