/*
 * Drives the main catalog's translation editor over a small shipped language file. It checks that
 * search filters rows by key or by any language's text, that save writes changed texts to the
 * overlay and makes open windows retranslate, and that closing with unsaved changes asks first.
 * SetUp loads the shipped texts and installs a scripted message service whose reported problems
 * collect in failures. TearDown ends that service and then requires failures to be empty, so each
 * test must expect every message the editor shows.
 */
#include "LanguageFixture.h"

#include "platform/lang/LanguageFile.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TranslationEditor.h"

#include <QEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

using namespace ui;
using lang::Language;

namespace {

// With the Messages entries included, this file gives the three rows that the search test counts
// first.
const QByteArray shipped = "[Messages]\n" + noRightEntry + R"(MoreUser
    English = "Other users are working."
[TMainForm]
Exit1.Caption
    English = "E&xit"
)";

// Counts the language changes a window receives.
struct Listener : QWidget {
    int changes = 0;
    void changeEvent(QEvent *event) override
    {
        // Only LanguageChange is counted, so other change events such as style or enabled state do
        // not raise the count.
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        // The event is passed on so the base widget's own handling still runs.
        QWidget::changeEvent(event);
    }
};

} // namespace

class TranslationEditorTest : public LanguageFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(load(shipped).isEmpty());
        // Problems the scripted service reports are gathered here, and TearDown checks them.
        script.emplace([this](const QString &problem) { failures << problem; });
    }
    void TearDown() override
    {
        // The script is ended before failures is read, so the check sees everything the service
        // could add.
        script.reset();
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        LanguageFixture::TearDown();
    }

    // Scans the editor's model for the row whose key column equals key, then returns that row's
    // cell for the language at FirstLanguageColumn plus the enum's value. A missing key records a
    // test failure and gives null.
    QStandardItem *cell(TranslationEditor &editor, const QString &key, Language language)
    {
        QStandardItemModel *model = editor.model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row, TranslationEditor::KeyColumn)->text() == key)
                return model->item(row, TranslationEditor::FirstLanguageColumn + static_cast<int>(language));
        ADD_FAILURE() << "no row " << key.toStdString();
        return nullptr;
    }

    std::optional<ScriptedMessageService> script;
    QStringList failures;
};

TEST_F(TranslationEditorTest, SearchFindsKeysAndTextsInAnyLanguage)
{
    TranslationEditor editor(lang::Catalog::Main);
    EXPECT_EQ(editor.view()->model()->rowCount(), 3);
    // Keys match regardless of case ("moreuser" finds MoreUser), a non-English fragment finds its
    // row through a text column, an ampersand is matched as typed, and "o" hits all three rows.
    const std::pair<const char *, int> cases[] = {{"moreuser", 1}, {"权限", 1}, {"e&x", 1}, {"o", 3}, {"nothing", 0}};
    for (const auto &[search, rows] : cases) {
        editor.searchEdit()->setText(QString::fromUtf8(search));
        EXPECT_EQ(editor.view()->model()->rowCount(), rows) << search;
    }
}

TEST_F(TranslationEditorTest, SaveWritesTheOverlayAndTheWindowsRetranslate)
{
    Listener window;
    TranslationEditor editor(lang::Catalog::Main);
    // The typed text holds a backslash followed by n, and after the save the translator returns a
    // real newline.
    cell(editor, "MoreUser", Language::TraditionalChinese)->setText("其他使用者\\n正在工作。");
    EXPECT_TRUE(editor.isModified());
    // The count is taken after the editor is built, so only events caused by the save are
    // compared.
    const int before = window.changes;
    ASSERT_TRUE(editor.save());
    EXPECT_FALSE(editor.isModified());
    EXPECT_GT(window.changes, before);

    lang::translator().setLanguage(Language::TraditionalChinese);
    EXPECT_EQ(lang::text(LANG_KEY("MoreUser")), "其他使用者\n正在工作。");
    // The overlay keeps only the edited entry: one section holding just MoreUser, not the whole
    // table.
    const lang::LanguageFileContents overlay = lang::readLanguageFile(configFolder() + "/ondrel.Lan");
    ASSERT_TRUE(overlay.errors.isEmpty());
    ASSERT_EQ(overlay.table.sections().size(), 1);
    EXPECT_EQ(overlay.table.sections().first().keys(), QStringList({"MoreUser"}));
}

TEST_F(TranslationEditorTest, ClosingWithChangesAsksAndCancelKeepsTheEditorOpen)
{
    TranslationEditor editor(lang::Catalog::Main);
    editor.show();
    cell(editor, "NoRight", Language::English)->setText("No right.");

    // Cancel leaves the editor open with its edit pending; the following No closes it without
    // writing, so no overlay file exists and the shipped English text stays.
    script->expect("SaveTranslations", MessageAnswer::Cancel);
    editor.reject();
    EXPECT_TRUE(editor.isVisible());

    script->expect("SaveTranslations", MessageAnswer::No);
    editor.reject();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(QFile::exists(configFolder() + "/ondrel.Lan"));
    EXPECT_EQ(lang::text(LANG_KEY("NoRight")), "You have no right to use this function.");
}

TEST_F(TranslationEditorTest, ATextThatCannotBeWrittenIsReportedAndNothingIsLost)
{
    TranslationEditor editor(lang::Catalog::Main);
    // An escape that cannot be written makes save refuse with a message and leaves the editor
    // modified.
    cell(editor, "NoRight", Language::SimplifiedChinese)->setText("坏的 \\q 代码");
    script->expect("BadTranslationText");
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(editor.isModified());

    // A configuration "folder" that is a file: the overlay cannot be written.
    cell(editor, "NoRight", Language::SimplifiedChinese)->setText("无权使用");
    // With a plain file where the configuration folder should be, the texts are reloaded and a
    // second editor is built whose save must fail.
    writeFile(configFolder(), "not a folder");
    load(shipped);
    TranslationEditor blocked(lang::Catalog::Main);
    cell(blocked, "NoRight", Language::SimplifiedChinese)->setText("无权使用");
    script->expect("SaveLanguageFileFailed");
    EXPECT_FALSE(blocked.save());
    EXPECT_TRUE(blocked.isModified());
    // Both messages were shown in order, and the second one's argument names the overlay file that
    // could not be written.
    ASSERT_EQ(script->shown().size(), 2);
    EXPECT_TRUE(script->shown()[1].argument.contains("ondrel.Lan")) << script->shown()[1].argument.toStdString();
}
