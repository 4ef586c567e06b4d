// The designer's editing model on a sample journal: gestures, additions, deletions, properties,
// undo and redo, and saving a layout that loads back the same.
#include "SampleJournal.h"

#include "platform/report/PageModel.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/TemplateLocator.h"
#include "platform/report/designer/DesignerDocument.h"
#include "tests/support/TestStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace report;

class DesignerDocumentTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so data and sample exist before document reads them;
    // the options give the template's file name and make the temporary folder the data folder,
    // whose Templates subfolder the save tests look in, and leave the other fields empty.
    DesignerDocumentTest() : document(sample.report, {QStringLiteral("EArJnl.RTM"), data.path(), {}, {}, {}}) {}

    // Looks the component up through find and component, and records a failure that names it when
    // no component comes back.
    Component &named(const QString &name)
    {
        Component *c = document.component(document.find(name));
        EXPECT_NE(c, nullptr) << name.toStdString();
        return *c;
    }
    // With toggle set, the component is added to what is already selected, which is how the tests
    // build a two-component selection.
    void select(const QString &name, bool toggle = false) { document.select(document.find(name), toggle); }
    // A DesignResult that holds nothing means the edit was accepted, so this gives an empty string
    // then; otherwise it gives the refusal's key name, and the tests compare refusals by that key.
    QString refusal(const DesignResult &result) { return result ? QString::fromLatin1(result->key.name) : QString(); }

    // A new temporary folder is made for each test and removed when the fixture ends, so no test
    // sees another's saved templates.
    QTemporaryDir data;
    designertest::SampleJournal sample;
    DesignerDocument document;
};

TEST_F(DesignerDocumentTest, MovesAndResizesTheSelectionAsOneUndoableStepEach)
{
    // ppJnlNo starts at (0, 0) and ppAmount at (60, 0), sized 30 by 5, so a 5 mm move to the right
    // puts them at 5 and 65.
    select(QStringLiteral("ppJnlNo"));
    select(QStringLiteral("ppAmount"), true);
    document.moveSelection({5, 0});
    EXPECT_EQ(named("ppJnlNo").rect.topLeft(), QPointF(5, 0));
    EXPECT_EQ(named("ppAmount").rect.topLeft(), QPointF(65, 0));

    // The group stops at the band's edge together, keeping the distance between its parts.
    document.moveSelection({-20, -3});
    // Worked: ppJnlNo at x 5 moved by -20 would land at -15, so the whole move is cut to -5 and
    // ppAmount goes from 65 to 60; y already sits at 0, so the -3 is cut to nothing.
    EXPECT_EQ(named("ppJnlNo").rect.topLeft(), QPointF(0, 0));
    EXPECT_EQ(named("ppAmount").rect.topLeft(), QPointF(60, 0));

    // The 30 by 5 size grows to 34 by 8, so the bottom now lies 8 mm down in a detail band 5 mm
    // tall.
    document.resizeSelection({4, 3});
    EXPECT_EQ(named("ppAmount").rect.size(), QSizeF(34, 8));
    EXPECT_EQ(sample.report.main.detail.height, 8) << "the band grows to hold what reaches below it";

    // One undo takes back both the resize and the band growth it caused, so they form a single
    // step.
    document.undo();
    EXPECT_EQ(named("ppAmount").rect, QRectF(60, 0, 30, 5));
    EXPECT_EQ(sample.report.main.detail.height, 5);
    // x returns to 65, where it was before the clamped move, which shows the step recorded the
    // move as the -5 actually applied.
    document.undo();
    EXPECT_EQ(named("ppAmount").rect.x(), 65);
    // The two redos replay the move and then the resize, leaving nothing more to redo.
    document.redo();
    document.redo();
    EXPECT_EQ(named("ppAmount").rect, QRectF(60, 0, 34, 8));
    EXPECT_FALSE(document.canRedo());
    EXPECT_EQ(document.selection().size(), 2) << "the selection survives undo and redo";
}

TEST_F(DesignerDocumentTest, AMouseDragSnapsToTheGridAndIsOneStep)
{
    select(QStringLiteral("ppAmount"));
    // A 1 mm grid makes every snapped coordinate a whole number of millimetres.
    document.gridMm = 1;
    document.beginDrag();
    // Each dragTo offset is measured from where the drag began and is not added to the previous
    // one: the last offset, 7.6 by 2.3, takes x from 60 to 67.6, snapped to 68, and y from 0 to
    // 2.3, snapped to 2; false moves, true resizes.
    document.dragTo({3.2, 0.4}, false);
    document.dragTo({7.6, 2.3}, false);
    document.endDrag();
    EXPECT_EQ(named("ppAmount").rect.topLeft(), QPointF(68, 2));

    document.beginDrag();
    document.dragTo({4.4, 0.6}, true);
    document.endDrag();
    EXPECT_EQ(named("ppAmount").rect.size(), QSizeF(34, 6)) << "right edge 102.4 snaps to 102, bottom 7.6 to 8";

    document.beginDrag();
    document.dragTo({0.2, 0.1}, false); // snaps back to where it was: no step
    document.endDrag();

    // The first undo takes back the resize and the second the first drag, whose two dragTo calls
    // made one step; the history is then empty, so the drag that snapped back recorded nothing.
    document.undo();
    EXPECT_EQ(named("ppAmount").rect, QRectF(68, 2, 30, 5));
    document.undo();
    EXPECT_EQ(named("ppAmount").rect, QRectF(60, 0, 30, 5));
    EXPECT_FALSE(document.canUndo());

    // With snapping off the offset is kept exactly, giving 60.25.
    document.snapToGrid = false;
    document.beginDrag();
    document.dragTo({0.25, 0}, false);
    document.endDrag();
    EXPECT_DOUBLE_EQ(named("ppAmount").rect.x(), 60.25);
}

TEST_F(DesignerDocumentTest, ABandsEdgeDraggedSetsItsHeightOnTheGridUnlessThePageWouldHaveNoBody)
{
    // The offset is added to the band's height before snapping: 5 + 3.4 = 8.4 comes to 8.
    document.beginBandDrag(document.detailBand());
    document.dragBandTo(3.4);
    document.endDrag();
    EXPECT_EQ(sample.report.main.detail.height, 8);
    // bandIndex maps a band of the report to the index that the band-drag and band-property calls
    // take.
    document.beginBandDrag(document.bandIndex(&sample.report.pageFooter));
    // A single undo empties the history at the end, so this 300 mm drag was refused without a step
    // and the footer keeps its 6 mm.
    document.dragBandTo(300);
    document.endDrag();
    EXPECT_EQ(sample.report.pageFooter.height, 6);
    document.beginBandDrag(document.detailBand());
    document.dragBandTo(400);
    document.endDrag();
    EXPECT_EQ(sample.report.main.detail.height, 8) << "no band taller than the body the page leaves";
    // The single undo returns the detail band from 8 to 5.
    document.undo();
    EXPECT_EQ(sample.report.main.detail.height, 5);
    EXPECT_FALSE(document.canUndo()) << "the refused drag left no step";
}

TEST_F(DesignerDocumentTest, AddsComponentsOfEveryKindWithUniqueNamesAndUndoesThem)
{
    const int detail = document.detailBand();
    // The count is kept so that undoing every addition can be checked to bring the band back to
    // it.
    const size_t before = sample.report.main.detail.items.size();
    // Each kind, placed at (1, 1) in the detail band, must give a valid reference.
    for (ComponentKind kind : {ComponentKind::Label, ComponentKind::DBText, ComponentKind::DBMemo,
                               ComponentKind::DBCalc, ComponentKind::Variable, ComponentKind::SystemVariable,
                               ComponentKind::Image, ComponentKind::Shape, ComponentKind::SubReport})
        EXPECT_TRUE(document.addComponent(kind, detail, {1, 1}).isValid());
    // A shape given the horizontal-line form is named after the line, and the new component
    // becomes the whole selection.
    const ComponentRef line = document.addComponent(ComponentKind::Shape, detail, {0, 0}, Shape::Form::HorizontalLine);
    EXPECT_EQ(document.component(line)->name, QStringLiteral("ppLine1"));
    EXPECT_EQ(document.selection(), QList<ComponentRef>{line});
    // The label added in the loop already holds ppLabel1, so the next label gets the next number,
    // 2.
    const ComponentRef label2 = document.addComponent(ComponentKind::Label, detail, {0, 10});
    EXPECT_EQ(document.component(label2)->name, QStringLiteral("ppLabel2"));
    EXPECT_GE(sample.report.main.detail.height, 31) << "the image's 30 mm from 1 mm down";

    // A sub-report brings its own bands into the designer's list.
    auto *sub = componentCast<SubReport>(sample.report.findComponent(QStringLiteral("ppSubReport1")));
    ASSERT_NE(sub, nullptr);
    EXPECT_GE(document.bandIndex(&sub->child->detail), 0);

    // addField builds a DBText bound to the given pipeline and field, here in the page header at x
    // 90.
    const ComponentRef field = document.addField(document.bandIndex(&sample.report.pageHeader),
                                                 QStringLiteral("plCompany"), QStringLiteral("EName"), {90, 0});
    auto *text = componentCast<DBText>(document.component(field));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->pipeline, QStringLiteral("plCompany"));
    EXPECT_EQ(text->field, QStringLiteral("EName"));
    // A pipeline named "../etc" gives an invalid reference.
    EXPECT_FALSE(document.addField(detail, QStringLiteral("../etc"), QStringLiteral("x"), {}).isValid());

    // Undoing every step removes all the additions, restores the detail band's 5 mm height and
    // leaves the page header its two items.
    while (document.canUndo())
        document.undo();
    EXPECT_EQ(sample.report.main.detail.items.size(), before);
    EXPECT_EQ(sample.report.main.detail.height, 5);
    EXPECT_EQ(sample.report.pageHeader.items.size(), 2u);
}

TEST_F(DesignerDocumentTest, DeletesCopiesAndPastes)
{
    select(QStringLiteral("ppJnlNo"));
    select(QStringLiteral("ppAmount"), true);
    // The copy taken before the delete is what paste brings back.
    document.copySelection();
    // The detail band held only these two, so deleting them empties it and clears the selection.
    document.deleteSelection();
    EXPECT_FALSE(document.find(QStringLiteral("ppAmount")).isValid());
    EXPECT_TRUE(sample.report.main.detail.items.empty());
    EXPECT_TRUE(document.selection().isEmpty());

    const int footer = document.bandIndex(&sample.report.main.groups[0].footer);
    // Pasting into the first group's footer adds both copies to its one item, selects them and
    // gives their names a 1 suffix even though the originals were just deleted; ppAmount from (60,
    // 0) lands at (62, 2), 2 mm over each way.
    document.paste(footer);
    EXPECT_EQ(document.selection().size(), 2);
    EXPECT_EQ(sample.report.main.groups[0].footer.items.size(), 3u);
    EXPECT_TRUE(document.find(QStringLiteral("ppJnlNo1")).isValid());
    EXPECT_EQ(named("ppAmount1").rect.topLeft(), QPointF(62, 2)) << "beside the original, not on top of it";

    // The first undo takes back the paste and the second the delete.
    document.undo();
    document.undo();
    EXPECT_TRUE(document.find(QStringLiteral("ppAmount")).isValid());
    EXPECT_FALSE(document.find(QStringLiteral("ppAmount1")).isValid());
}

TEST_F(DesignerDocumentTest, ChangesPropertiesAndRefusesWhatATemplateCouldNotHold)
{
    const ComponentRef amount = document.find(QStringLiteral("ppAmount"));
    // An empty result means accepted, so each EXPECT_FALSE here checks that the edit went through.
    EXPECT_FALSE(document.setComponentProperty(amount, QStringLiteral("displayFormat"), QStringLiteral("#,0")));
    EXPECT_FALSE(document.setComponentProperty(amount, QStringLiteral("alignment"), QStringLiteral("center")));
    EXPECT_FALSE(document.setComponentProperty(amount, QStringLiteral("blankWhenZero"), true));
    EXPECT_FALSE(document.setComponentProperty(amount, QStringLiteral("fontSize"), 12));
    EXPECT_FALSE(document.setComponentProperty(amount, QStringLiteral("shiftRelativeTo"), QStringLiteral("ppJnlNo")));
    // The cast relies on ppAmount being a DBText in the sample journal.
    auto &text = static_cast<DBText &>(named("ppAmount"));
    EXPECT_EQ(text.displayFormat, QStringLiteral("#,0"));
    EXPECT_EQ(text.alignment, Qt::AlignHCenter);
    EXPECT_TRUE(text.blankWhenZero);
    EXPECT_EQ(text.font.pointSize, 12);
    // Worked: under "#,0" the amounts print with a thousands separator and no decimals, the first,
    // 1,250.5, rounding to 1,251; none is zero, so blankWhenZero blanks none.
    EXPECT_EQ(designertest::printed(sample.report, QStringLiteral("ppAmount")),
              (QStringList{QStringLiteral("1,251"), QStringLiteral("-200"), QStringLiteral("100")}));

    // Renaming ppJnlNo also rewrites ppAmount's shiftRelativeTo, which was set to the old name
    // just before.
    EXPECT_FALSE(document.setComponentProperty(document.find(QStringLiteral("ppJnlNo")), QStringLiteral("name"),
                                               QStringLiteral("ppVoucherNo")));
    EXPECT_EQ(text.shiftRelativeTo, QStringLiteral("ppVoucherNo")) << "a rename keeps what shifts relative to it";

    // A caption typed in the designer prints as typed.
    const ComponentRef title = document.find(QStringLiteral("ppTitle"));
    // An accepted caption also turns off the label's translate flag, so the text prints as
    // entered.
    EXPECT_FALSE(document.setComponentProperty(title, QStringLiteral("caption"), QStringLiteral("客戶日記帳")));
    EXPECT_FALSE(static_cast<Label &>(named("ppTitle")).translate);

    // Each row pairs a component's property and value with the refusal key the edit must give.
    struct Refused
    {
        const char *component, *property;
        QVariant value;
        const char *key;
    };
    // ppVoucherNo counts as taken only because of the rename earlier in this test.
    const Refused refused[] = {
        {"ppAmount", "name", QStringLiteral("pp Amount"), "NotAPlainName"},
        {"ppAmount", "name", QStringLiteral("../x"), "NotAPlainName"},
        {"ppAmount", "name", QString(), "NotAPlainName"},
        {"ppAmount", "name", QStringLiteral("ppVoucherNo"), "NameTaken"},
        {"ppAmount", "shiftRelativeTo", QStringLiteral("ppTitle"), "UnknownComponent"}, // another band
        {"ppSubTotal", "resetGroup", QStringLiteral("grpNone"), "UnknownGroup"},
        {"ppAmount", "fontSize", 500, "ValueOutOfRange"},
        {"ppAmount", "left", -1, "ValueOutOfRange"},
        {"ppAmount", "width", qQNaN(), "ValueOutOfRange"},
        {"ppAmount", "alignment", QStringLiteral("justify"), "ValueOutOfRange"},
        {"ppAmount", "displayFormat", QString(101, u'0'), "TextTooLong"},
        {"ppAmount", "caption", QStringLiteral("a"), "ValueOutOfRange"}, // a data field has no caption
    };
    // Undoing every step and redoing the same count brings the report back to the accepted edits
    // and leaves the caption change as the newest undo step, which the last check relies on.
    const int steps = [&] { int n = 0; while (document.canUndo()) { document.undo(); ++n; } return n; }();
    for (int i = 0; i < steps; ++i)
        document.redo();
    // The JSON taken now is compared after all the refused edits to show that none of them touched
    // the report.
    const QByteArray layout = templateJson(sample.report);
    for (const Refused &r : refused) {
        const ComponentRef ref = document.find(QLatin1String(r.component));
        EXPECT_EQ(refusal(document.setComponentProperty(ref, QLatin1String(r.property), r.value)),
                  QLatin1String(r.key))
            << r.property;
    }
    EXPECT_EQ(templateJson(sample.report), layout) << "a refused edit changes nothing";
    // The accepted edits ran in order with the caption last, so one undo restoring the title's
    // caption shows that no refused edit added a step.
    document.undo();
    EXPECT_EQ(static_cast<Label &>(named("ppTitle")).caption, QStringLiteral("Account Receivable Journal"))
        << "a refused edit leaves no undo step";
}

TEST_F(DesignerDocumentTest, EditsSeveralSelectedComponentsAllOrNothing)
{
    select(QStringLiteral("ppJnlNo"));
    select(QStringLiteral("ppAmount"), true);
    // One call sets bold on both selected components.
    EXPECT_FALSE(document.setSelectionProperty(QStringLiteral("bold"), true));
    EXPECT_TRUE(named("ppJnlNo").font.bold && named("ppAmount").font.bold);
    // ppAmount could shift relative to ppJnlNo, but ppJnlNo itself cannot, so the edit is refused
    // for both.
    EXPECT_EQ(refusal(document.setSelectionProperty(QStringLiteral("shiftRelativeTo"), QStringLiteral("ppJnlNo"))),
              QStringLiteral("UnknownComponent")) << "ppJnlNo cannot shift relative to itself";
    EXPECT_TRUE(named("ppAmount").shiftRelativeTo.isEmpty());
    // One undo clears bold on both, so the two-component edit was one step and the refused one
    // added none.
    document.undo();
    EXPECT_FALSE(named("ppJnlNo").font.bold || named("ppAmount").font.bold);
}

TEST_F(DesignerDocumentTest, ChangesBandsGroupsAndThePageSetUp)
{
    const int header = document.bandIndex(&sample.report.main.groups[0].header);
    // Page options set on a group header's band are stored on its group, as the checks below read
    // them there.
    EXPECT_FALSE(document.setBandProperty(header, QStringLiteral("newPage"), true));
    EXPECT_FALSE(document.setBandProperty(header, QStringLiteral("keepTogether"), true));
    EXPECT_FALSE(document.setBandProperty(header, QStringLiteral("resetPageNumber"), true));
    // The height is stored as given, 12.5, with no snapping.
    EXPECT_FALSE(document.setBandProperty(header, QStringLiteral("height"), 12.5));
    const Group &group = sample.report.main.groups[0];
    EXPECT_TRUE(group.newPage && group.keepTogether && group.resetPageNumber);
    EXPECT_EQ(group.header.height, 12.5);
    EXPECT_EQ(sample.report.generate()->pageCount(), 2) << "each customer on a new page";

    const int detail = document.detailBand();
    // Hiding the detail band leaves ppAmount printing nothing.
    EXPECT_FALSE(document.setBandProperty(detail, QStringLiteral("visible"), false));
    EXPECT_TRUE(designertest::printed(sample.report, QStringLiteral("ppAmount")).isEmpty());
    EXPECT_EQ(refusal(document.setBandProperty(detail, QStringLiteral("newPage"), true)),
              QStringLiteral("ValueOutOfRange")) << "only groups have page options";
    // A 270 mm page header leaves the page no printable body, so it is refused and the header
    // keeps its 15 mm.
    EXPECT_EQ(refusal(document.setBandProperty(document.bandIndex(&sample.report.pageHeader),
                                               QStringLiteral("height"), 270)),
              QStringLiteral("NoPrintableArea"));
    EXPECT_EQ(sample.report.pageHeader.height, 15);

    // paper stores the upright size, 210 by 297 for A4, while pageSizeMm swaps it to 297 by 210
    // once the orientation is landscape.
    EXPECT_FALSE(document.setPageProperty(QStringLiteral("paper"), QStringLiteral("a4")));
    EXPECT_FALSE(document.setPageProperty(QStringLiteral("orientation"), QStringLiteral("landscape")));
    EXPECT_FALSE(document.setPageProperty(QStringLiteral("marginLeft"), 10));
    EXPECT_EQ(sample.report.page.paperMm, QSizeF(210, 297));
    EXPECT_EQ(sample.report.page.pageSizeMm(), QSizeF(297, 210));
    EXPECT_EQ(sample.report.page.marginsMm.left(), 10);
    // A custom width and height are each accepted on their own.
    EXPECT_FALSE(document.setPageProperty(QStringLiteral("paperWidth"), 88.9));
    EXPECT_FALSE(document.setPageProperty(QStringLiteral("paperHeight"), 38));
    EXPECT_EQ(document.setPageProperty(QStringLiteral("paper"), QStringLiteral("letter")), std::nullopt);
    // A 250 mm top margin leaves no printable area, so the top margin stays at 6.35.
    EXPECT_EQ(refusal(document.setPageProperty(QStringLiteral("marginTop"), 250)), QStringLiteral("NoPrintableArea"));
    EXPECT_EQ(sample.report.page.marginsMm.top(), 6.35);
}

TEST_F(DesignerDocumentTest, SavesIntoTheDataFoldersTemplatesAndLoadsTheSameLayoutBack)
{
    select(QStringLiteral("ppAmount"));
    // A move, a property, an addition, a band option and a page setting are each made once, so the
    // saved file is checked to hold every kind of edit together.
    document.moveSelection({20, 0});
    document.setSelectionProperty(QStringLiteral("displayFormat"), QStringLiteral("#,0.0"));
    document.addComponent(ComponentKind::SubReport, document.detailBand(), {0, 6});
    document.setBandProperty(document.bandIndex(&sample.report.main.groups[0].header), QStringLiteral("newPage"), true);
    document.setPageProperty(QStringLiteral("orientation"), QStringLiteral("landscape"));
    EXPECT_TRUE(document.isModified());

    // An empty result means the file was written, after which the document reads as unmodified.
    ASSERT_EQ(document.save(), std::nullopt);
    EXPECT_FALSE(document.isModified());
    const QString saved = QDir(data.path()).filePath(QStringLiteral("Templates/EArJnl.RTM"));
    EXPECT_EQ(document.savePath(), saved);
    ASSERT_TRUE(QFile::exists(saved));
    // findTemplate finds the file by a lowercase name in the data folder, with an empty program
    // folder.
    EXPECT_EQ(findTemplate(QStringLiteral("earjnl.rtm"), data.path(), QString()), saved);

    designertest::SampleJournal reopened;
    ASSERT_EQ(reopened.report.loadTemplate(saved), TemplateLoad::Loaded);
    // The reloaded layout gives the same JSON as the edited one, and ppAmount prints at the same
    // left edge with the new one-decimal format.
    EXPECT_EQ(templateJson(reopened.report), templateJson(sample.report));
    EXPECT_EQ(designertest::printedLeft(reopened.report, QStringLiteral("ppAmount")),
              designertest::printedLeft(sample.report, QStringLiteral("ppAmount")));
    EXPECT_EQ(designertest::printed(reopened.report, QStringLiteral("ppAmount")).first(), QStringLiteral("1,250.5"));
}

TEST_F(DesignerDocumentTest, SaveAsStaysInTheTemplatesFolderAndAFailedSaveKeepsTheChanges)
{
    document.moveSelection({1, 1});
    // A parent-folder path, an absolute path, "..", a backslash path and an empty name are each
    // refused, and the template name stays as it was.
    for (const QString &bad : {QStringLiteral("../EArJnl.RTM"), QStringLiteral("/tmp/x.RTM"), QStringLiteral(".."),
                               QStringLiteral("sub\\x.RTM"), QString()})
        EXPECT_EQ(refusal(document.saveAs(bad)), QStringLiteral("NoTemplateName")) << bad.toStdString();
    EXPECT_EQ(document.templateFileName(), QStringLiteral("EArJnl.RTM"));

    // A name without a suffix gets ".RTM", and the document's template name follows the new file.
    ASSERT_EQ(document.saveAs(QStringLiteral("EArJnlWide")), std::nullopt);
    EXPECT_EQ(document.templateFileName(), QStringLiteral("EArJnlWide.RTM"));
    EXPECT_TRUE(QFile::exists(QDir(data.path()).filePath(QStringLiteral("Templates/EArJnlWide.RTM"))));

    // Templates is a file here: nothing can be written, and the edits stay unsaved.
    QTemporaryDir blocked;
    // Opening for writing creates an empty file called Templates, so no folder of that name can be
    // made.
    QFile(QDir(blocked.path()).filePath(QStringLiteral("Templates"))).open(QIODevice::WriteOnly);
    designertest::SampleJournal other;
    DesignerDocument stuck(other.report, {QStringLiteral("EArJnl.RTM"), blocked.path(), {}, {}, {}});
    stuck.setPageProperty(QStringLiteral("paper"), QStringLiteral("a4"));
    EXPECT_EQ(refusal(stuck.save()), QStringLiteral("SaveFailed"));
    EXPECT_TRUE(stuck.isModified());

    DesignerDocument nameless(other.report, {QString(), data.path(), {}, {}, {}});
    EXPECT_EQ(refusal(nameless.save()), QStringLiteral("NoTemplateName"));
}

// Save As would otherwise replace another report's or document's layout, which that report's window
// lets change only with its own Edit right.
TEST_F(DesignerDocumentTest, SaveAsRefusesTheNameOfAnotherExistingTemplate)
{
    QTemporaryDir program;
    // Templates holds another document's EINV_P.RTM and a lowercase file with this report's own
    // name, and the program folder holds a shipped CInv_L.Qr2; all three are empty.
    QDir(data.path()).mkpath(QStringLiteral("Templates"));
    for (const QString &path : {QDir(data.path()).filePath(QStringLiteral("Templates/EINV_P.RTM")),
                                QDir(data.path()).filePath(QStringLiteral("Templates/earjnl.rtm")),
                                QDir(program.path()).filePath(QStringLiteral("CInv_L.Qr2"))})
        QFile(path).open(QIODevice::WriteOnly);
    const struct
    {
        const char *name;
        bool refused;
    } cases[] = {
        {"EInv_P.RTM", true},   // another document's, in Templates, any case
        {"cinv_l.qr2", true},   // shipped in the program folder
        {"EInv_P", true},       // the suffix is added first
        {"EARJNL.RTM", false},  // this report's own, whatever its case
        {"EArJnlWide.RTM", false},
        {"EArJnlWide", false},  // the name just saved is this designer's own now
    };
    // The sixth option is the program folder, whose shipped templates count as taken names too.
    DesignerDocument doc(sample.report, {QStringLiteral("EArJnl.RTM"), data.path(), {}, {}, {}, program.path()});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // The cases run in order, so EArJnlWide.RTM saved by one case is this designer's own name
        // for the next.
        const DesignResult result = doc.saveAs(name);
        if (c.refused) {
            EXPECT_EQ(refusal(result), QStringLiteral("UsedBy"));
            EXPECT_TRUE(result && result->argument.startsWith(name)) << "the message names the template";
        } else {
            EXPECT_EQ(result, std::nullopt);
        }
    }
    // Both other templates are still empty, so no refused name was written over.
    EXPECT_EQ(QFileInfo(QDir(data.path()).filePath(QStringLiteral("Templates/EINV_P.RTM"))).size(), 0);
    EXPECT_EQ(QFileInfo(QDir(program.path()).filePath(QStringLiteral("CInv_L.Qr2"))).size(), 0);
    EXPECT_EQ(doc.templateFileName(), QStringLiteral("EArJnlWide.RTM"));
}

TEST_F(DesignerDocumentTest, ASaveOverwritesACaseVariantInTemplatesSoTheNextLookupLoadsIt)
{
    QDir(data.path()).mkpath(QStringLiteral("Templates"));
    const QString variant = QDir(data.path()).filePath(QStringLiteral("Templates/EARJNL.RTM"));
    designertest::SampleJournal old;
    // An older layout saved under an all-uppercase spelling is already in Templates.
    ASSERT_TRUE(old.report.saveTemplate(variant));

    select(QStringLiteral("ppAmount"));
    document.moveSelection({20, 0});
    // The save writes over EARJNL.RTM instead of adding a second file whose name differs only in
    // case.
    ASSERT_EQ(document.save(), std::nullopt);
    EXPECT_EQ(QDir(data.filePath(QStringLiteral("Templates"))).entryList(QDir::Files),
              QStringList{QStringLiteral("EARJNL.RTM")});
    designertest::SampleJournal reopened;
    ASSERT_EQ(reopened.report.loadNamedTemplate(QStringLiteral("EArJnl.RTM"), data.path(), QString()),
              TemplateLoad::Loaded);
    // 60 moved by 20 gives 80, so the lookup loaded the new layout.
    EXPECT_EQ(reopened.report.findComponent(QStringLiteral("ppAmount"))->rect.x(), 80);
}

// With the tables on a database server the layout saved is one of the server's files, under its first
// spelling: another desk, which has no copy of its own, loads it from there.
TEST(DesignerOnAServer, ASavedLayoutIsStoredOnTheServerForEveryDesk)
{
    // Runs only when the tests point at a database server.
    if (!testsupport::testsOnServer())
        GTEST_SKIP() << "runs on the test server (pg:)";
    const QString store = testsupport::newServerDatabase();
    db::Database server(QStringLiteral("server"));
    server.setPath(store);
    server.connect();
    designertest::SampleJournal old;
    // The server already holds the layout under the uppercase spelling.
    server.writeServerFile(QStringLiteral("Templates/EARJNL.RTM"), templateJson(old.report));

    designertest::SampleJournal sample;
    DesignerDocument document(sample.report, {QStringLiteral("EArJnl.RTM"), store, {}, {}, {}});
    document.select(document.find(QStringLiteral("ppAmount")));
    document.moveSelection({20, 0});
    ASSERT_EQ(document.save(), std::nullopt);
    // The save updates that server file under its existing spelling and adds no other.
    EXPECT_EQ(server.serverFileNames(), QStringList{QStringLiteral("Templates/EARJNL.RTM")});

    // savePath is the saving desk's local copy; once it is removed, only the server's file
    // remains.
    QFile::remove(document.savePath());   // the saving desk's own copy
    const QString found = findTemplate(QStringLiteral("earjnl.rtm"), store, QString());
    ASSERT_FALSE(found.isEmpty());
    designertest::SampleJournal reopened;
    ASSERT_EQ(reopened.report.loadTemplate(found), TemplateLoad::Loaded);
    EXPECT_EQ(reopened.report.findComponent(QStringLiteral("ppAmount"))->rect.x(), 80);
    // A name never saved finds nothing.
    EXPECT_TRUE(findTemplate(QStringLiteral("SArJnl.RTM"), store, QString()).isEmpty());
}

// A template holds layout only: what the dialog's code wrote into its labels at the last run is not
// saved, while a caption typed in the designer is.
TEST(DesignerDocumentSave, LeavesOutTheTextsTheCodeSetsAtEachRun)
{
    QTemporaryDir data;
    designertest::SampleJournal dialog;
    // The label gets an empty caption and translate off before keepAsBuiltIn is called.
    dialog.report.pageHeader.addLabel(QStringLiteral("ppLabelPrintRange"), {0, 11, 80, 4}, QString()).translate = false;
    dialog.report.keepAsBuiltIn();
    // What a run does, then the user opens the designer.
    dialog.report.find<Label>(QStringLiteral("ppLabelPrintRange"))->setText(QStringLiteral("C001 - C002"));
    Label *range = dialog.report.find<Label>(QStringLiteral("ppLabelPrintRange"));
    DesignerDocument doc(dialog.report, {QStringLiteral("EArJnl.RTM"), data.path(), {}, {}, {}});
    const ComponentRef typed = doc.addComponent(ComponentKind::Label, doc.bandIndex(&dialog.report.pageHeader), {90, 0});
    ASSERT_EQ(doc.setComponentProperty(typed, QStringLiteral("caption"), QStringLiteral("Typed here")), std::nullopt);
    ASSERT_EQ(doc.setComponentProperty(doc.find(QStringLiteral("ppTitle")), QStringLiteral("caption"),
                                       QStringLiteral("My Journal")),
              std::nullopt);
    ASSERT_EQ(doc.save(), std::nullopt);

    EXPECT_EQ(dialog.report.find<Label>(QStringLiteral("ppLabelPrintRange")), range)
        << "the dialog's bound objects stay";
    EXPECT_EQ(range->caption, QStringLiteral("C001 - C002")) << "the report in memory is left as it is";
    designertest::SampleJournal reopened;
    ASSERT_EQ(reopened.report.loadTemplate(doc.savePath()), TemplateLoad::Loaded);
    // The reloaded template holds the label's empty caption, not the run's text, while both typed
    // captions come back.
    EXPECT_EQ(reopened.report.find<Label>(QStringLiteral("ppLabelPrintRange"))->caption, QString());
    EXPECT_EQ(reopened.report.find<Label>(doc.component(typed)->name)->caption, QStringLiteral("Typed here"));
    EXPECT_EQ(reopened.report.find<Label>(QStringLiteral("ppTitle"))->caption, QStringLiteral("My Journal"));
}

TEST_F(DesignerDocumentTest, RevertsToTheBuiltInLayoutAndTellsTheDialogToBindAgain)
{
    int rebinds = 0;
    designertest::SampleJournal other;
    // The fifth option is called when the layout is replaced with new objects; here it counts the
    // calls.
    DesignerDocument doc(other.report, {QStringLiteral("EArJnl.RTM"), data.path(), {}, {}, [&] { ++rebinds; }});
    doc.select(doc.find(QStringLiteral("ppJnlNo")));
    doc.deleteSelection();
    EXPECT_EQ(rebinds, 0) << "an edit in place keeps the objects";
    // Reverting brings back the deleted ppJnlNo and calls back once.
    doc.revertToBuiltIn();
    EXPECT_TRUE(doc.find(QStringLiteral("ppJnlNo")).isValid());
    EXPECT_EQ(rebinds, 1);
    // The revert is itself one undo step, and undoing it replaces the layout again, so the
    // callback runs a second time.
    doc.undo();
    EXPECT_FALSE(doc.find(QStringLiteral("ppJnlNo")).isValid());
    EXPECT_EQ(rebinds, 2);
}

TEST_F(DesignerDocumentTest, ListsTheReportsPipelinesUnlessTheDialogNamesItsOwn)
{
    // With no list in the options the report's own pipelines are listed: two here, plJournal first
    // with its fields in order.
    const std::vector<PipelineFields> fields = document.fieldList();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].pipeline, QStringLiteral("plJournal"));
    EXPECT_EQ(fields[0].fields, (QStringList{QStringLiteral("ClientCode"), QStringLiteral("JnlNo"), QStringLiteral("Amount")}));
    // The third option gives the dialog's own pipelines and fields, which replace the report's.
    DesignerDocument named(sample.report, {{}, {}, {{QStringLiteral("taInvoice"), {QStringLiteral("InvoiceNo")}}}, {}, {}});
    ASSERT_EQ(named.fieldList().size(), 1u);
    EXPECT_EQ(named.fieldList()[0].pipeline, QStringLiteral("taInvoice"));
}

} // namespace
