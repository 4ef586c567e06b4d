// Quillon started as Tolvane starts it: the older formats of the language listed, the designer opened
// on one in Traditional Chinese, the changed format saved where the older print dialog finds it.
#include "../platform/ui/WindowHarness.h"

#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/report/RecordingReportRunner.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateLocator.h"
#include "platform/report/designer/LegacyFormats.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/LayoutReview.h"
#include "quillon/QuillonMain.h"
#include "quillon/TfmQuillon.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace report;

// The shipped program folder comes from the TOLVANE_SOURCE_DIR compile definition.
const QString shippedFolder = QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder");

class QuillonTest : public uitest::WindowTest
{
protected:
    // Quillon can switch the shared translator, so each test restores English for the tests after
    // it.
    ~QuillonTest() override { lang::translator().setLanguage(lang::Language::English); }
    // Each test gets its own temporary config folder, and the same shipped folder is passed every
    // time.
    int run(const QStringList &arguments) { return runQuillon(arguments, shippedFolder, config.path()); }
    QTemporaryDir config;
};

// The run with BIG5 and the data folder lists six C-prefixed formats. Row 1 is opened in the
// designer and ppAmount is moved 10 to the left.
TEST_F(QuillonTest, Big5DesignsAndSavesAnOlderInvoiceFormatThatItsPrintDialogThenUses)
{
    modals.expect(QStringLiteral("fmQuillon"), [&](QDialog &window) {
        auto &quillon = static_cast<TfmQuillon &>(window);
        EXPECT_EQ(quillon.windowTitle(), QStringLiteral("Quillon 報表設計"));
        EXPECT_EQ(quillon.fileNames(), (QStringList{"CInv_P.Qr2", "CInv_L.Qr2", "CUserInv.Qr2", "CPur_P.Qr2",
                                                    "CPur_L.Qr2", "CUserPur.Qr2"}));
        EXPECT_EQ(ui::checkLayout(quillon), QStringList());
        EXPECT_TRUE(quillon.ListFormats->item(1)->text().startsWith(QStringLiteral("發票 - 公司信紙")));
        quillon.ListFormats->setCurrentRow(1);
        modals.expect(QStringLiteral("ppDesigner1"), [](QDialog &window) {
            auto &designer = static_cast<ReportDesigner &>(window);
            EXPECT_EQ(designer.windowTitle(), QStringLiteral("報表設計"));
            EXPECT_EQ(designer.action(QStringLiteral("actSave"))->text(), QStringLiteral("儲存(&S)"));
            DesignerDocument &document = designer.document();
            ASSERT_EQ(document.fieldList().front().pipeline, QStringLiteral("taInvoice"));
            document.select(document.find(QStringLiteral("ppAmount")));
            document.moveSelection({-10, 0});
            // The property change is made before the save, so the saved file must carry the #,0
            // format checked at the end.
            EXPECT_FALSE(document.setSelectionProperty(QStringLiteral("displayFormat"), QStringLiteral("#,0")));
            designer.action(QStringLiteral("actSave"))->trigger();
            EXPECT_FALSE(document.isModified());

            // Quillon has no documents: the preview shows the layout over empty pipelines.
            RecordingReportRunner runner;
            ScopedReportRunner installed(runner);
            designer.action(QStringLiteral("actPreview"))->trigger();
            // The preview goes to the recording runner, which yields one run with one page and a
            // Page: label.
            ASSERT_EQ(runner.runs.size(), 1u);
            EXPECT_EQ(runner.runs[0].pages->pageCount(), 1);
            EXPECT_EQ(runner.runs[0].pages->texts(QStringLiteral("ppLabelPage")), QStringList{QStringLiteral("Page:")});
        });
        quillon.BitBtnDesign->click();
    });
    EXPECT_EQ(run({QStringLiteral("BIG5"), dataFolder()}), 0);

    // What the older print dialog does: the built-in layout, then the file of the chosen format.
    const LegacyFormat *format = findLegacyFormat(QStringLiteral("Inv_L"));
    ASSERT_NE(format, nullptr);
    // The template is resolved for the BIG5 name of Inv_L, and the saved copy in the data folder's
    // Templates wins.
    const QString found = findTemplate(legacyFileName(QStringLiteral("BIG5"), *format), dataFolder(), shippedFolder);
    EXPECT_EQ(found, QDir(dataFolder()).filePath(QStringLiteral("Templates/CInv_L.Qr2")));
    Report report;
    static_cast<Layout &>(report) = legacyLayout(*format);
    // The built-in layout is kept first and ppAmount's left edge is noted, so the loaded file must
    // show that edge minus 10.
    report.keepAsBuiltIn();
    const double builtInLeft = report.findComponent(QStringLiteral("ppAmount"))->rect.x();
    ASSERT_EQ(report.loadTemplate(found), TemplateLoad::Loaded);
    EXPECT_EQ(report.findComponent(QStringLiteral("ppAmount"))->rect.x(), builtInLeft - 10);
    EXPECT_EQ(report.find<DBText>(QStringLiteral("ppAmount"))->displayFormat, QStringLiteral("#,0"));
}

TEST_F(QuillonTest, EnglishListsTheEFormatsAndAGbStartTheCFormats)
{
    // English starts with an E file name and GB starts with the C names.
    for (const auto &[tag, first] : {std::pair{"English", "EInv_P.Qr2"}, {"GB", "CInv_P.Qr2"}}) {
        modals.expect(QStringLiteral("fmQuillon"), [first = first](QDialog &window) {
            EXPECT_EQ(static_cast<TfmQuillon &>(window).fileNames().first(), QLatin1String(first));
        });
        EXPECT_EQ(run({QLatin1String(tag), dataFolder()}), 0) << tag;
    }
}

TEST_F(QuillonTest, AWrongCommandLineOrAMissingDataFolderOpensNothing)
{
    // An empty command line, a missing data folder argument, an unknown language or a lowercase
    // big5 exits with 2 before any window opens.
    for (const QStringList &arguments : {QStringList{}, QStringList{QStringLiteral("English")},
                                         QStringList{QStringLiteral("French"), dataFolder()},
                                         QStringList{QStringLiteral("big5"), dataFolder()}})
        EXPECT_EQ(run(arguments), 2) << arguments.join(u' ').toStdString();
    messages.expect(QStringLiteral("DataFolderMissing"));
    // A data folder that does not exist shows DataFolderMissing and exits with 1.
    EXPECT_EQ(run({QStringLiteral("English"), dataFolder() + QStringLiteral("/missing")}), 1);
}

class Screenshot : public QuillonTest
{
};

TEST_F(Screenshot, Quillon)
{
    lang::translator().load(shippedFolder, config.path());
    TfmQuillon window(QStringLiteral("BIG5"), dataFolder(), shippedFolder);
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    // For each language the layout must have no problems, and every language except English must
    // show Chinese captions. Screenshots are saved only when TOLVANE_SCREENSHOT_DIR is set.
    for (lang::Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        window.adjustSize();
        showActive(window);
        const std::string tag = lang::languageTag(language).toStdString();
        EXPECT_EQ(ui::checkLayout(window), QStringList()) << tag;
        if (language != lang::Language::English) {
            EXPECT_TRUE(ui::hasChinese(ui::captionsOf(window).join(QString()))) << tag;
        }
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(window, QString::fromLocal8Bit(folder),
                                           QStringLiteral("Quillon-") + lang::languageTag(language)));
        }
    }
    window.hide();
}

// Each built-in format must produce at least one page with no data, save under its English file
// name and load back as Loaded.
TEST(LegacyFormats, EveryBuiltInLayoutGeneratesAnEmptyDocumentAndSurvivesASaveAndLoad)
{
    QTemporaryDir folder;
    for (const LegacyFormat &format : legacyFormats()) {
        Report report;
        static_cast<Layout &>(report) = legacyLayout(format);
        EXPECT_GT(report.generate()->pageCount(), 0) << format.base;
        const QString path = folder.filePath(legacyFileName(QStringLiteral("English"), format));
        QString error;
        ASSERT_TRUE(report.saveTemplate(path, &error)) << error.toStdString();
        Report loaded;
        ASSERT_EQ(loaded.loadTemplate(path, &error), TemplateLoad::Loaded) << format.base << error.toStdString();
    }
}

} // namespace
