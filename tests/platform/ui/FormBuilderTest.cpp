// The one text registry and form builder of the windows: what they register follows a language switch,
// and the grid rows the master and report windows are built from.
#include "tests/platform/lang/LanguageFixture.h"

#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/WindowTexts.h"

#include <QDialog>
#include <QGridLayout>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The texts every test loads: a section per window name, under it keys of the form
// control.Property, and under each key one value per language; a Columns value holds field, width
// and title separated by tabs, so the lookup's first column is titled Code in English and 編號 in
// the BIG5 language.
const QByteArray sampleFile = R"([TfmSample]
Caption
    English = "Sample"
    BIG5 = "樣本"
    GB = "样本"
LabelName.Caption
    English = "Name:"
    BIG5 = "名稱:"
    GB = "名称:"
BitBtnSave.Caption
    English = "Save"
    BIG5 = "儲存"
    GB = "储存"
BitBtnSave.Hint
    English = "Save the record"
    BIG5 = "儲存記錄"
    GB = "储存记录"
tsRemark.Caption
    English = "Remark"
    BIG5 = "備註"
    GB = "备注"
[ReportDialog]
LabelFrom.Caption
    English = "From:"
    BIG5 = "由:"
    GB = "由:"
Lookup.Columns
    English = "Code\t10\tCode"
    BIG5 = "Code\t10\t編號"
    GB = "Code\t10\t编号"
)";

// Each test gets a fresh dialog, a text registry reading the TfmSample section and a builder over
// both; members are built in declaration order, so the window exists before the builder is given
// it, and the builder and registry are destroyed before the window when the test ends.
class FormBuilderTest : public LanguageFixture {
protected:
    // Loaded before every test so each one starts from the same texts; the checks made right after
    // building expect the English values.
    void SetUp() override { load(sampleFile); }

    QDialog window;
    ui::WindowTexts texts{"TfmSample"};
    ui::FormBuilder form{&window, texts};
};

}  // namespace

TEST_F(FormBuilderTest, EveryRegisteredTextIsShownAtOnceAndAgainAfterALanguageSwitch)
{
    auto *save = new QPushButton(&window);
    save->setObjectName("BitBtnSave");
    // The tool tip checks below expect the BitBtnSave.Hint text to come from this call as well as
    // the caption.
    texts.caption(save, true);
    auto *edit = new ui::DBEdit(&window);
    // The row goes into a grid on a throwaway page; the label gets the object name LabelFrom while
    // its text comes from the other section by key, so the name and the text key need not match.
    QLabel *byKey = form.addRow(new QGridLayout(new QWidget(&window)), edit, "LabelFrom", LANG_KEY_IN("ReportDialog", "LabelFrom.Caption"));
    // With no key given, the text comes from the registry's own section under LabelName.Caption.
    QLabel *bySection = form.label("LabelName", edit);
    auto *lookup = new ui::DBLookupCombo(&window);
    // No data source is needed for the column titles; they are read from the Columns key, the
    // first field's title landing in column 0.
    form.lookup(lookup, nullptr, "Code", LANG_KEY_IN("ReportDialog", "Lookup.Columns"));
    // The page's tab text is found the same way, under tsRemark.Caption.
    QTabWidget *tabs = form.addPages(new QWidget(&window), {ui::FormBuilder::newPage("tsRemark")});
    // A second control under the same object name is registered and then deleted before the
    // switch, so retranslate must step over a control that is gone while still updating the first
    // one.
    auto *gone = new QPushButton(&window);
    gone->setObjectName("BitBtnSave");
    texts.caption(gone);

    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(save->toolTip(), "Save the record");
    EXPECT_EQ(byKey->text(), "From:");
    EXPECT_EQ(bySection->text(), "Name:");
    EXPECT_EQ(tabs->tabText(0), "Remark");
    EXPECT_EQ(lookup->columns().value(0).title, "Code");

    delete gone;   // a control gone before its window is passed over
    lang::translator().setLanguage(lang::Language::TraditionalChinese);
    // Passing the window also retitles it from the section's own Caption key, which this test
    // never registered by hand.
    texts.retranslate(&window);
    EXPECT_EQ(window.windowTitle(), "樣本");
    EXPECT_EQ(save->text(), "儲存");
    EXPECT_EQ(save->toolTip(), "儲存記錄");
    EXPECT_EQ(byKey->text(), "由:");
    EXPECT_EQ(bySection->text(), "名稱:");
    EXPECT_EQ(tabs->tabText(0), "備註");
    EXPECT_EQ(lookup->columns().value(0).title, "編號");
}

TEST_F(FormBuilderTest, CommandsMenusAndTheTitleByKeyFollowALanguageSwitch)
{
    QMenu popup;
    QAction *command = popup.addAction(QString());
    QMenu *submenu = popup.addMenu(QString());
    // A property registration names the Qt property to set, so actions and menus follow the
    // language too; the window title here takes its key from another section.
    texts.property(command, "text", LANG_KEY_IN("TfmSample", "BitBtnSave.Caption"));
    texts.property(submenu, "title", LANG_KEY_IN("TfmSample", "tsRemark.Caption"));
    texts.property(&window, "windowTitle", LANG_KEY_IN("ReportDialog", "LabelFrom.Caption"));
    EXPECT_EQ(command->text(), "Save");
    EXPECT_EQ(submenu->title(), "Remark");
    EXPECT_EQ(window.windowTitle(), "From:");

    lang::translator().setLanguage(lang::Language::SimplifiedChinese);
    // Called without the window, it still updates every registered property, the window title
    // included.
    texts.retranslate();
    EXPECT_EQ(command->text(), "储存");
    EXPECT_EQ(submenu->title(), "备注");
    EXPECT_EQ(window.windowTitle(), "由:");
}

TEST_F(FormBuilderTest, AColumnPutsEachLabelLeftOfItsControlAndALabelFreeControlBelowTheOneAbove)
{
    auto *grid = new QGridLayout(&window);
    // bound keeps the object name it is given and binds the edit to InvoiceNo.
    auto *number = form.bound<ui::DBEdit>(&window, "DBEditNo", "InvoiceNo");
    auto *address1 = new QLabel(&window);
    auto *address2 = new QLabel(&window);
    QLabel *numberLabel = form.label("LabelName", number);
    // A label with no buddy, set beside a plain QLabel that stands for an address line.
    QLabel *addressLabel = form.label("LabelName");
    // Pairs go into consecutive rows from the top, each label in the given column 2 and its
    // control in column 3; three pairs fill rows 0 to 2 and 3 comes back, and the null label of
    // the third pair leaves its cell empty.
    EXPECT_EQ(ui::FormBuilder::addColumn(grid, 2, {{numberLabel, number}, {addressLabel, address1}, {nullptr, address2}}), 3);
    EXPECT_EQ(number->objectName(), "DBEditNo");
    EXPECT_EQ(grid->itemAtPosition(0, 2)->widget(), numberLabel);
    EXPECT_EQ(grid->itemAtPosition(0, 3)->widget(), number);
    EXPECT_EQ(grid->itemAtPosition(1, 3)->widget(), address1);
    EXPECT_EQ(grid->itemAtPosition(2, 2), nullptr);
    EXPECT_EQ(grid->itemAtPosition(2, 3)->widget(), address2);
}

TEST_F(FormBuilderTest, RowsAndPairsPutEachLabelBesideItsControl)
{
    auto *grid = new QGridLayout(&window);
    auto *rate = new ui::DBEdit(&window);
    // Each addRow takes the grid's next row, label in column 0 and control in column 1, and makes
    // the label the control's buddy; the second call lands one row lower.
    QLabel *rateLabel = form.addRow(grid, rate, "LabelFrom", LANG_KEY_IN("ReportDialog", "LabelFrom.Caption"));
    auto *base = new ui::DBEdit(&window);
    // The object name LabelTo is given while the text still comes from the LabelFrom key.
    QLabel *baseLabel = form.addRow(grid, base, "LabelTo", LANG_KEY_IN("ReportDialog", "LabelFrom.Caption"));
    // Finds the row and column where a widget sits in the grid; the spans are read and dropped.
    const auto cell = [grid](QWidget *widget) {
        int row = -1, column = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rows, &columns);
        return std::pair{row, column};
    };
    EXPECT_EQ(rateLabel->buddy(), rate);
    EXPECT_EQ(rateLabel->objectName(), "LabelFrom");
    EXPECT_EQ(cell(rate), std::pair(cell(rateLabel).first, 1));
    EXPECT_EQ(cell(rateLabel).second, 0);
    EXPECT_EQ(cell(baseLabel), std::pair(cell(rateLabel).first + 1, 0));
    EXPECT_EQ(cell(base), std::pair(cell(rateLabel).first + 1, 1));

    // A pair without a label leaves its half of the row empty; the rows go on from `row`.
    int row = 5;
    // boundEdit names the edit after its field, DBEdit followed by EName, as checked below.
    ui::DBEdit *name = form.boundEdit(&window, "EName");
    ui::DBEdit *other = form.boundEdit(&window, "CName");
    // Each entry is one row with a left half in columns 0 and 1 and a right half in 2 and 3; the
    // first row has only a left half and the second only a right one, so rows 5 and 6 are used and
    // row ends at 7.
    form.addPairs(grid, row, {{{"LabelName", name}, {}}, {{}, {"LabelName", other}}});
    EXPECT_EQ(row, 7);
    EXPECT_EQ(name->objectName(), "DBEditEName");
    auto *nameLabel = qobject_cast<QLabel *>(grid->itemAtPosition(5, 0)->widget());
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(nameLabel->buddy(), name);
    EXPECT_EQ(nameLabel->text(), "Name:");
    EXPECT_EQ(grid->itemAtPosition(5, 1)->widget(), name);
    EXPECT_EQ(grid->itemAtPosition(5, 2), nullptr);
    EXPECT_EQ(grid->itemAtPosition(6, 0), nullptr);
    EXPECT_EQ(grid->itemAtPosition(6, 3)->widget(), other);

    // The combo keeps the given object name and holds one item per choice, here two.
    ui::DBComboBox *combo = form.choiceCombo(&window, "DBComboBoxKind", "Kind", {"C", "V"});
    EXPECT_EQ(combo->objectName(), "DBComboBoxKind");
    EXPECT_EQ(combo->count(), 2);
    ui::DBMemo *memo = nullptr;
    // The memo is handed back through the reference, parented to the new page and named DBMemo
    // followed by its field.
    QWidget *page = form.memoPage("tsRemark", "Remark", memo);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->parentWidget(), page);
    EXPECT_EQ(memo->objectName(), "DBMemoRemark");
}
