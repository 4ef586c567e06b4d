// The designer window offscreen: the gate in front of it, a column dragged with the mouse and its
// format changed in the property panel, saved, and the reloaded layout printing the change; closing
// with unsaved changes; the captions in three languages passing the layout review.
#include "SampleJournal.h"

#include "../../ui/WindowHarness.h"

#include "data/RecordLayouts.h"
#include "data/Rights.h"
#include "platform/lang/Translator.h"
#include "platform/report/PageModel.h"
#include "platform/report/RecordingReportRunner.h"
#include "platform/report/TemplateLocator.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignerGate.h"
#include "platform/report/designer/PropertyPanel.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/ui/LayoutReview.h"

#include <QAction>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

using namespace report;
using lang::Language;

// The FID used in the journal's rights rows, passed to the gate with each user.
constexpr double journalFid = 40000;

// Builds the table from the record layout of the given file: the table name from the file name,
// one column per stored field, and a primary unique index over the key, whose parts are separated
// by a semicolon.
db::TableDef layoutTable(const char *fileName, const QString &key)
{
    const data::TableLayout *layout = data::findRecordLayout(QString::fromLatin1(fileName));
    db::TableDef def;
    def.name = db::Database::tableNameOf(QString::fromLatin1(fileName));
    for (const data::FieldLayout &field : layout->fields)
        if (field.stored())
            def.fields.append({QString::fromLatin1(field.name), field.kind, field.size, false});
    def.indexes.append({QString(), key, db::IndexDef::Primary | db::IndexDef::Unique});
    return def;
}

class DesignerWindowTest : public uitest::WindowTest
{
protected:
    // The translator is shared, so each test loads it from the source tree's programfolder and
    // starts in English.
    DesignerWindowTest()
    {
        lang::translator().load(QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder"), config.path());
        lang::translator().setLanguage(Language::English);
    }
    // Resets to English because the screenshot test leaves the translator in the last language it
    // visited.
    ~DesignerWindowTest() override { lang::translator().setLanguage(Language::English); }

    DesignerOptions options() const { return {QStringLiteral("EArJnl.RTM"), dataFolder(), {}, {}, {}}; }

    // The event's changing button is the left one in every call; buttons gives the state after the
    // event, so a release passes NoButton.
    static void mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    QTemporaryDir config;
    designertest::SampleJournal sample;
};

TEST_F(DesignerWindowTest, OpensOnlyForTheEditRightOrSupervisor)
{
    // Only the user and rights tables the gate reads are created.
    database().createTable(layoutTable("NUser.db", QStringLiteral("USERID")));
    database().createTable(layoutTable("NRight.DB", QStringLiteral("UserID;FID")));
    for (const char *user : {"CLERK", "VIEWER"})
        database().execute(QStringLiteral("INSERT INTO \"NUser\" (\"USERID\") VALUES (:U)"),
                           {{QStringLiteral("U"), QString::fromLatin1(user)}});
    // CLERK has Edit on the journal's FID; VIEWER has Edit only on 41000, not on the journal.
    database().execute(QStringLiteral("INSERT INTO \"NRight\" (\"UserID\", \"FID\", \"Read\", \"Edit\", \"INV\") "
                                      "VALUES ('CLERK', 40000, 1, 1, 1), ('VIEWER', 40000, 1, 0, 1), "
                                      "('VIEWER', 41000, 1, 1, 1)"));
    Rights rights(database());
    const EditRightCheck edit = [&](double fid, const QString &user) {
        return rights.hasRight(Rights::Kind::Edit, fid, user);
    };

    // The refusal is shown as a NoRight message and the designer does not open.
    messages.expect(QStringLiteral("NoRight"));
    EXPECT_FALSE(openReportDesigner(edit, journalFid, QStringLiteral("VIEWER"), sample.report, options()));
    messages.expect(QStringLiteral("NoRight"));
    // The lowercase spelling, which has no rights row, is refused as well.
    EXPECT_FALSE(openReportDesigner(edit, journalFid, QStringLiteral("supervisor"), sample.report, options()))
        << "only SUPERVISOR exactly";

    // SUPERVISOR has no user or rights row yet opens the designer, as CLERK does with its Edit
    // right; each opening shows the modal ppDesigner1, maximised and titled in English.
    for (const char *user : {"CLERK", "SUPERVISOR"}) {
        modals.expect(QStringLiteral("ppDesigner1"), [](QDialog &window) {
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Report Designer"));
            EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
        });
        EXPECT_TRUE(openReportDesigner(edit, journalFid, QLatin1String(user), sample.report, options())) << user;
    }
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("Templates/EArJnl.RTM"))))
        << "looking is not saving";
}

TEST_F(DesignerWindowTest, AColumnDraggedAndReformattedIsSavedAndPrintsSoAfterReloading)
{
    // The left edge ppAmount prints at before any edit, kept to compare with the reloaded
    // layout's.
    const double left = designertest::printedLeft(sample.report, QStringLiteral("ppAmount"));
    int rebinds = 0;
    DesignerOptions opts = options();
    opts.layoutReplaced = [&] { ++rebinds; };
    modals.expect(QStringLiteral("ppDesigner1"), [&](QDialog &window) {
        auto &designer = static_cast<ReportDesigner &>(window);
        DesignCanvas *canvas = designer.canvas();
        DesignerDocument &document = designer.document();
        const ComponentRef amount = document.find(QStringLiteral("ppAmount"));
        const QPoint from = canvas->componentRect(amount).center().toPoint();
        // Worked: the target lies 12 mm to the right at the canvas's pixels-per-mm scale, rounded
        // to whole pixels, and snapping then puts the column at 60 + 12 = 72.
        const QPoint to = from + QPoint(int(std::round(12 * canvas->pixelsPerMm())), 0);
        mouse(canvas, QEvent::MouseButtonPress, from);
        mouse(canvas, QEvent::MouseMove, from + QPoint(5, 0));
        mouse(canvas, QEvent::MouseMove, to);
        mouse(canvas, QEvent::MouseButtonRelease, to, Qt::NoButton);
        EXPECT_EQ(document.component(amount)->rect.x(), 72) << "12 mm right, on the grid";

        // One more grid step with the keyboard, then taken back.
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        // One right-arrow press moves the selection by one grid step, 1 mm.
        QApplication::sendEvent(canvas, &right);
        EXPECT_EQ(document.component(amount)->rect.x(), 73);
        // This undo through the window's action is one of the layout replacements that the rebind
        // count expects.
        designer.action(QStringLiteral("actUndo"))->trigger();
        EXPECT_EQ(document.component(amount)->rect.x(), 72);

        QApplication::processEvents(); // the property panel rebuilds after the selection settled
        auto *format = qobject_cast<QLineEdit *>(designer.properties()->editor(QStringLiteral("displayFormat")));
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->text(), QStringLiteral("#,0.00;(#,0.00)"));
        format->setText(QStringLiteral("#,0.0"));
        // setModified and editingFinished together do what typing and leaving the field would.
        format->setModified(true);
        Q_EMIT format->editingFinished();
        EXPECT_EQ(static_cast<DBText *>(document.component(amount))->displayFormat, QStringLiteral("#,0.0"));

        designer.action(QStringLiteral("actSave"))->trigger();
        EXPECT_FALSE(document.isModified());
    });
    // Returns once the handler above has run and the window has closed.
    showReportDesigner(sample.report, opts);
    EXPECT_GE(rebinds, 2) << "after the undo and when the designer closed";

    designertest::SampleJournal reopened;
    // The saved file is looked up by name in the data and program folders.
    const QString found = findTemplate(QStringLiteral("EArJnl.RTM"), dataFolder(), programFolder());
    ASSERT_EQ(reopened.report.loadTemplate(found), TemplateLoad::Loaded);
    // Worked: the printed left edge moves by the same 12 mm, and "#,0.0" gives 1,250.5, -200.0 and
    // 100.0.
    EXPECT_DOUBLE_EQ(designertest::printedLeft(reopened.report, QStringLiteral("ppAmount")), left + 12);
    EXPECT_EQ(designertest::printed(reopened.report, QStringLiteral("ppAmount")),
              (QStringList{QStringLiteral("1,250.5"), QStringLiteral("-200.0"), QStringLiteral("100.0")}));
}

TEST_F(DesignerWindowTest, ClicksSelectComponentsBandsOrThePageAndThePanelFollows)
{
    ReportDesigner designer(sample.report, options());
    showActive(designer);
    DesignCanvas *canvas = designer.canvas();
    DesignerDocument &document = designer.document();
    // Sends a press and a release at the point with the given modifiers, then runs queued events
    // so the panel rebuilds.
    const auto click = [&](QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), canvas->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(canvas, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), canvas->mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(canvas, &release);
        QApplication::processEvents();
    };
    const ComponentRef number = document.find(QStringLiteral("ppJnlNo"));
    const ComponentRef amount = document.find(QStringLiteral("ppAmount"));
    click(canvas->componentRect(number).center().toPoint());
    // Ctrl adds ppAmount to the selection started by the plain click on ppJnlNo.
    click(canvas->componentRect(amount).center().toPoint(), Qt::ControlModifier);
    EXPECT_EQ(document.selection(), (QList<ComponentRef>{number, amount}));
    EXPECT_NE(designer.properties()->editor(QStringLiteral("displayFormat")), nullptr);

    const int header = document.bandIndex(&sample.report.main.groups[0].header);
    // A click on a band's caption selects the band and clears the component selection.
    click(canvas->captionRect(header).center());
    EXPECT_EQ(document.selectedBand(), header);
    EXPECT_TRUE(document.selection().isEmpty());
    EXPECT_NE(designer.properties()->editor(QStringLiteral("keepTogether")), nullptr) << "a group's options";

    // In this layout the point at the canvas's bottom-left corner lies in no band, which sets the
    // band selection to -1.
    click(QPoint(1, canvas->height() - 2));
    EXPECT_EQ(document.selectedBand(), -1);
    EXPECT_NE(designer.properties()->editor(QStringLiteral("paper")), nullptr) << "nothing selected: the page set-up";
    designer.hide();
}

TEST_F(DesignerWindowTest, AFieldDraggedFromTheFieldListLandsWhereItIsDropped)
{
    ReportDesigner designer(sample.report, options());
    showActive(designer);
    QTreeWidget *fields = designer.fieldList();
    ASSERT_EQ(fields->topLevelItem(1)->text(0), QStringLiteral("plCompany"));
    // The second pipeline's first field is made current; the drop below carries empty mime data,
    // yet plCompany.EName is placed, so the field comes from this current item.
    fields->setCurrentItem(fields->topLevelItem(1)->child(0));
    DesignCanvas *canvas = designer.canvas();
    const int footer = designer.document().bandIndex(&sample.report.pageFooter);
    // The drop point is the footer band's top edge, 20 mm in from its left.
    const QPoint at = canvas->bandRect(footer).topLeft() + QPoint(int(20 * canvas->pixelsPerMm()), 0);
    QMimeData mime;
    mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &drop);
    ASSERT_EQ(sample.report.pageFooter.items.size(), 3u);
    const auto *placed = componentCast<DBText>(sample.report.pageFooter.items.back().get());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->pipeline + QLatin1Char('.') + placed->field, QStringLiteral("plCompany.EName"));
    // The drop converts pixels back to millimetres, so x is checked only to within 1 mm.
    EXPECT_NEAR(placed->rect.x(), 20, 1);
    designer.hide();
}

TEST_F(DesignerWindowTest, ClosingWithUnsavedChangesAsks)
{
    modals.expect(QStringLiteral("ppDesigner1"), [&](QDialog &window) {
        auto &designer = static_cast<ReportDesigner &>(window);
        designer.document().setPageProperty(QStringLiteral("orientation"), QStringLiteral("landscape"));
        // Each reject asks SaveChanges: Cancel keeps the window open, and No closes it without
        // saving.
        messages.expect(QStringLiteral("SaveChanges"), ui::MessageAnswer::Cancel);
        designer.reject();
        EXPECT_TRUE(designer.isVisible()) << "Cancel keeps the designer open";
        messages.expect(QStringLiteral("SaveChanges"), ui::MessageAnswer::No);
        designer.reject();
        EXPECT_FALSE(designer.isVisible());
    });
    showReportDesigner(sample.report, options());
    EXPECT_EQ(sample.report.page.orientation, QPageLayout::Landscape) << "unsaved edits stay on the report in memory";
    // No template file was written.
    EXPECT_FALSE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("Templates/EArJnl.RTM"))));
}

TEST_F(DesignerWindowTest, ARefusedValueIsToldAndTheEditorShowsTheLayoutAgain)
{
    ReportDesigner designer(sample.report, options());
    designer.document().select(designer.document().find(QStringLiteral("ppAmount")));
    QApplication::processEvents();
    auto *name = qobject_cast<QLineEdit *>(designer.properties()->editor(QStringLiteral("name")));
    ASSERT_NE(name, nullptr);
    // ppJnlNo is already taken, so renaming ppAmount to it must be refused.
    name->setText(QStringLiteral("ppJnlNo"));
    name->setModified(true);
    messages.expect(QStringLiteral("NameTaken"));
    Q_EMIT name->editingFinished();
    QApplication::processEvents();
    // The panel is rebuilt after the refusal, so the editor is fetched again and shows the name
    // still in force.
    name = qobject_cast<QLineEdit *>(designer.properties()->editor(QStringLiteral("name")));
    EXPECT_EQ(name->text(), QStringLiteral("ppAmount"));
    EXPECT_EQ(messages.shown().last().argument, QStringLiteral("ppJnlNo"));
}

TEST_F(DesignerWindowTest, PreviewRunsTheDialogsSelectionOrElseTheReportAsItStands)
{
    RecordingReportRunner runner;
    // While installed is alive, report runs go to the recording runner.
    ScopedReportRunner installed(runner);
    ReportDesigner designer(sample.report, options());
    designer.document().select(designer.document().find(QStringLiteral("ppJnlNo")));
    designer.document().deleteSelection();
    // With no preview callback in the options, preview runs the report itself on the screen,
    // unsaved edit included.
    designer.action(QStringLiteral("actPreview"))->trigger();
    ASSERT_EQ(runner.runs.size(), 1u);
    EXPECT_EQ(runner.runs[0].device, Device::Screen);
    EXPECT_TRUE(runner.runs[0].pages->texts(QStringLiteral("ppJnlNo")).isEmpty()) << "the edited layout, unsaved";
    EXPECT_EQ(runner.runs[0].pages->texts(QStringLiteral("ppAmount")).size(), 3);

    int dialogRuns = 0;
    DesignerOptions own = options();
    // With a preview callback set, preview calls it and the runner gets no new run.
    own.preview = [&] { ++dialogRuns; };
    ReportDesigner second(sample.report, own);
    second.action(QStringLiteral("actPreview"))->trigger();
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_EQ(runner.runs.size(), 1u);
}

// The screenshot command's review (scripts/screenshot runs the Screenshot tests with
// TOLVANE_SCREENSHOT_DIR set, and the pictures are saved there).
class Screenshot : public DesignerWindowTest
{
};

TEST_F(Screenshot, ReportDesigner)
{
    ReportDesigner designer(sample.report, options());
    designer.document().select(designer.document().find(QStringLiteral("ppAmount")));
    const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
    // The same window is shown in each language in turn, and every pass checks its own layout and
    // captions.
    for (Language language : lang::allLanguages) {
        lang::translator().setLanguage(language);
        showActive(designer);
        QApplication::processEvents();
        const std::string tag = lang::languageTag(language).toStdString();
        // checkLayout returns the problems it found, so an empty list passes.
        EXPECT_EQ(ui::checkLayout(designer), QStringList()) << tag;
        // Every language but English must show Chinese, and the window's font must have a glyph
        // for each caption character.
        const QString captions = ui::captionsOf(designer).join(QString()) + designer.windowTitle();
        if (language == Language::English)
            EXPECT_EQ(designer.windowTitle(), QStringLiteral("Report Designer"));
        else
            EXPECT_TRUE(ui::hasChinese(captions)) << tag;
        EXPECT_EQ(ui::missingGlyphs(captions, designer), QString()) << tag;
        // Pictures are saved only when the folder is given in the environment.
        if (!folder.isEmpty()) {
            EXPECT_TRUE(ui::saveScreenshot(designer, QString::fromLocal8Bit(folder),
                                           QStringLiteral("ReportDesigner-") + lang::languageTag(language)));
        }
    }
    designer.hide();
}

} // namespace
