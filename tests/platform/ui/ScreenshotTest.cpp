// The screenshot command's windows: each is rendered in English and in both Chinese languages and
// checked (nothing clipped, no caption cut short, every Chinese glyph present). With
// TOLVANE_SCREENSHOT_DIR set (scripts/screenshot sets it) the pictures are saved there for review.
#include "WindowHarness.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/lang/Translator.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/FocusMarkStyle.h"
#include "platform/ui/LayoutReview.h"
#include "platform/ui/RecordWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

using db::FieldKind;
using lang::Language;

// One text in English, Traditional and Simplified Chinese.
using Texts = std::array<const char *, 3>;

// Indexes the three texts by the translator's language as an int, so the language values 0, 1 and
// 2 must follow the Texts order.
QString pick(const Texts &texts)
{
    return QString::fromUtf8(texts[static_cast<int>(lang::translator().language())]);
}

// A record window of the usual make: header fields with a lookup combo and a date edit, a line grid.
class SampleRecordWindow : public ui::RecordWindow {
public:
    // Binds the header fields to the client source, the combo's lookup to currencies and the grid
    // to the item lines. The navigator is browse-only, and captions are filled before the window
    // is shown in browse state.
    SampleRecordWindow(db::DataSource &header, db::DataSource &lines, db::DataSource &currencies)
    {
        setObjectName(QStringLiteral("fmSample"));
        auto *form = new QFormLayout;
        code->bind(&header, QStringLiteral("ClientCode"));
        name->bind(&header, QStringLiteral("EName"));
        currency->bind(&header, QStringLiteral("CurCode"));
        currency->setLookup(&currencies, QStringLiteral("CurCode"),
                            {{QStringLiteral("CurCode"), 6, QStringLiteral("Code")},
                             {QStringLiteral("CurRate"), 10, QStringLiteral("Rate")}});
        created->bind(&header, QStringLiteral("CreateDate"));
        active->bind(&header, QStringLiteral("Active"));
        // Each pair is a label slot and its control; the label is created here, parented to the
        // window, and added as a row. The cast gives the initializer list one element type.
        for (auto [label, field] : {std::pair{&lbCode, static_cast<QWidget *>(code)}, {&lbName, name},
                                    {&lbCurrency, currency}, {&lbCreated, created}, {&lbCredit, credit}}) {
            *label = new QLabel(this);
            form->addRow(*label, field);
        }
        // The check box gets an empty label; its caption is its own text, set in retranslate.
        form->addRow(QString(), active);
        grid->setDataSource(&lines);
        grid->setObjectName(QStringLiteral("wwDBGrid1"));
        navigator->setDataSource(&header);
        buttonPanel()->insertWidget(0, navigator);
        addBrowseOnly(navigator);
        auto *layout = new QVBoxLayout(body());
        layout->addLayout(form);
        layout->addWidget(grid, 1);
        retranslate();
        showBrowseState();
    }

    // Sets every caption, including the base window's buttons and the grid columns, from pick for
    // the current language; the constructor calls it once.
    void retranslate() override
    {
        setWindowTitle(pick({"Customer File", "客戶檔案", "客户档案"}));
        lbCode->setText(pick({"Customer Code", "客戶編號", "客户编号"}));
        lbName->setText(pick({"Company Name", "公司名稱", "公司名称"}));
        lbCurrency->setText(pick({"Currency", "貨幣", "货币"}));
        lbCreated->setText(pick({"Create Date", "建立日期", "建立日期"}));
        lbCredit->setText(pick({"Credit Limited", "信用額", "信用额"}));
        active->setText(pick({"Active:", "有效:", "有效:"}));
        BitBtnAdd->setText(pick({"&Add", "新增(&A)", "新增(&A)"}));
        BitBtnEdit->setText(pick({"&Edit", "修改(&E)", "修改(&E)"}));
        BitBtnDel->setText(pick({"&Delete", "刪除(&D)", "删除(&D)"}));
        BitBtnCancel->setText(pick({"&Cancel", "取消(&C)", "取消(&C)"}));
        BitBtnSave->setText(pick({"&Save", "儲存(&S)", "保存(&S)"}));
        BitBtnClose->setText(pick({"E&xit", "離開(&X)", "退出(&X)"}));
        // One line per column of field name, width in characters and heading, separated by tabs;
        // for example ItemNo gets width 4 and heading No. in English.
        grid->setColumnList(pick({"ItemNo\t4\tNo.\nInventoryCode\t12\tStock Code\nInventoryName\t24\tDescription\nQty\t8\tQty",
                                  "ItemNo\t4\t項次\nInventoryCode\t12\t存貨編號\nInventoryName\t24\t貨品名稱\nQty\t8\t數量",
                                  "ItemNo\t4\t项次\nInventoryCode\t12\t存货编号\nInventoryName\t24\t货品名称\nQty\t8\t数量"}));
    }

    // Filled by the constructor's label loop; they are not usable before it runs.
    QLabel *lbCode, *lbName, *lbCurrency, *lbCreated, *lbCredit;
    ui::DBEdit *code = new ui::DBEdit;
    ui::DBEdit *name = new ui::DBEdit;
    ui::DBLookupCombo *currency = new ui::DBLookupCombo;
    ui::DBDateEdit *created = new ui::DBDateEdit;
    ui::CalcEdit *credit = new ui::CalcEdit;
    ui::DBCheckBox *active = new ui::DBCheckBox;
    ui::DBGrid *grid = new ui::DBGrid;
    ui::DBNavigator *navigator = new ui::DBNavigator;
};

// Three tables for the sample window: client is the header, currency the lookup list, and invitem
// the line grid keyed by InvoiceNo and ItemNo together.
class Screenshot : public uitest::WindowTest {
protected:
    Screenshot()
    {
        createTable(QStringLiteral("client"),
                    {{QStringLiteral("ClientCode"), FieldKind::String, 15, true},
                     {QStringLiteral("EName"), FieldKind::String, 50},
                     {QStringLiteral("CurCode"), FieldKind::String, 4},
                     {QStringLiteral("CreateDate"), FieldKind::Date},
                     {QStringLiteral("Active"), FieldKind::Boolean}},
                    QStringLiteral("ClientCode"));
        createTable(QStringLiteral("currency"),
                    {{QStringLiteral("CurCode"), FieldKind::String, 4, true},
                     {QStringLiteral("CurRate"), FieldKind::Float}},
                    QStringLiteral("CurCode"));
        createTable(QStringLiteral("invitem"),
                    {{QStringLiteral("InvoiceNo"), FieldKind::String, 20, true},
                     {QStringLiteral("ItemNo"), FieldKind::Integer, 0, true},
                     {QStringLiteral("InventoryCode"), FieldKind::String, 15},
                     {QStringLiteral("InventoryName"), FieldKind::String, 50},
                     {QStringLiteral("Qty"), FieldKind::Float}},
                    QStringLiteral("InvoiceNo;ItemNo"));
        // The names mix Chinese and English, so both scripts are drawn in the window whatever the
        // caption language.
        database().execute(QStringLiteral("INSERT INTO \"client\" VALUES ('A0001', '貿易有限公司 Trading Ltd', 'HKD', '2026-12-01', 1)"));
        database().execute(QStringLiteral("INSERT INTO \"currency\" VALUES ('HKD', 1), ('USD', 7.8)"));
        database().execute(QStringLiteral("INSERT INTO \"invitem\" VALUES ('I1', 1, 'A001', '紅茶 Black tea', 5), "
                                          "('I1', 2, 'A002', '綠茶 Green tea', 12.5)"));
        for (auto [table, name] : {std::pair{&taClient, "client"}, {&taCurrency, "currency"}, {&taInvItem, "invitem"}}) {
            table->setDatabase(&database());
            table->setTableName(QLatin1String(name));
            table->open();
        }
    }
    // Puts the shared translator back to English, so later tests do not run in the last language
    // review switched to.
    ~Screenshot() override { lang::translator().setLanguage(Language::English); }

    // For each language: switch, resize the window to its new captions, show it, and require
    // checkLayout to return no problems. Chinese languages must also show Chinese in their
    // captions, and with the environment variable set each picture is saved as name, hyphen and
    // language tag.
    void review(QWidget &window, const QString &name)
    {
        const QByteArray folder = qgetenv("TOLVANE_SCREENSHOT_DIR");
        for (Language language : lang::allLanguages) {
            lang::translator().setLanguage(language);
            window.adjustSize();
            showActive(window);
            const QString tag = lang::languageTag(language);
            EXPECT_EQ(ui::checkLayout(window), QStringList()) << tag.toStdString();
            if (language != Language::English) {
                // The captions are joined into one string; English is skipped since its captions
                // hold no Chinese.
                EXPECT_TRUE(hasChinese(ui::captionsOf(window).join(QString()))) << tag.toStdString();
            }
            if (!folder.isEmpty()) {
                EXPECT_TRUE(ui::saveScreenshot(window, QString::fromLocal8Bit(folder), name + QLatin1Char('-') + tag));
            }
        }
    }

    static bool hasChinese(const QString &text) { return ui::hasChinese(text); }

    db::Table taClient{QStringLiteral("taClient")}, taCurrency{QStringLiteral("taCurrency")},
        taInvItem{QStringLiteral("taInvItem")};
    db::DataSource dsClient{&taClient}, dsCurrency{&taCurrency}, dsInvItem{&taInvItem};
};

TEST_F(Screenshot, SampleRecordWindow)
{
    SampleRecordWindow window(dsClient, dsInvItem, dsCurrency);
    review(window, QStringLiteral("SampleRecordWindow"));
}

// The checks themselves must see a fault when there is one.
TEST(LayoutReview, SeesClippedChildrenCutCaptionsAndMissingGlyphs)
{
    QWidget window;
    window.resize(200, 100);
    // Three planted faults: a long caption on a 60-pixel button, a label from x 150 with width 100
    // in a 200-wide window (150 + 100 = 250), and a 60-pixel edit for 40 characters.
    auto *button = new QPushButton(QStringLiteral("A very long caption for a small button"), &window);
    button->setObjectName(QStringLiteral("BitBtnLong"));
    button->setGeometry(10, 10, 60, 30);
    auto *label = new QLabel(QStringLiteral("Fits"), &window);
    label->setObjectName(QStringLiteral("lbOut"));
    label->setGeometry(150, 80, 100, 30);
    auto *edit = new ui::DBEdit(&window);
    edit->setObjectName(QStringLiteral("DBEditName"));
    edit->setMaxLength(40);
    edit->setGeometry(10, 50, 60, 24);
    window.show();
    const QString problems = ui::checkLayout(window).join(QLatin1Char('\n'));
    EXPECT_TRUE(problems.contains(QStringLiteral("DBEditName: edit of 40 characters"))) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("BitBtnLong: caption"))) << problems.toStdString();
    EXPECT_TRUE(problems.contains(QStringLiteral("lbOut reaches outside"))) << problems.toStdString();
    // An empty result means every glyph of both Chinese scripts is present in the window's font.
    EXPECT_EQ(ui::missingGlyphs(QStringLiteral("客戶檔案 客户档案"), window), QString()) << "a CJK font is installed";
    EXPECT_EQ(ui::missingGlyphs(QStringLiteral("\uE123"), window).size(), 1) << "a private-use character has no glyph";
}

// Plain Fusion marks a default button and an empty grid no differently with the focus than without; the
// program's style marks both, and a caption-less check box around its box.
TEST(LayoutReview, SeesControlsThatDoNotShowTheirFocus)
{
    // The same window is built twice: Fusion must report the two unmarked controls, and the
    // program's style none.
    for (const bool programStyle : {false, true}) {
        SCOPED_TRACE(programStyle ? "program style" : "Fusion");
        std::unique_ptr<QStyle> style(programStyle ? new ui::FocusMarkStyle : QStyleFactory::create(QStringLiteral("Fusion")));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *ok = new QPushButton(QStringLiteral("OK"));
        ok->setObjectName(QStringLiteral("BitBtnOK"));
        ok->setDefault(true);
        auto *grid = new QTableView;
        grid->setObjectName(QStringLiteral("wwDBGrid1"));
        auto *active = new QCheckBox;
        active->setObjectName(QStringLiteral("DBCheckBoxActive"));
        // Casts give the list one element type. setStyle does not reach a widget's children, so
        // the inner loop also styles their parts.
        for (QWidget *control : {static_cast<QWidget *>(new QLineEdit), static_cast<QWidget *>(active),
                                 static_cast<QWidget *>(grid), static_cast<QWidget *>(ok)}) {
            layout->addWidget(control);
            control->setStyle(style.get());
            for (QWidget *part : control->findChildren<QWidget *>())
                part->setStyle(style.get());
        }
        // The window is shown and made active so its controls can take focus, which checking for a
        // focus mark needs.
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
        // Under Fusion only the grid and the default button are expected, in layout order; the
        // line edit and check box already show focus there.
        const QStringList expected = programStyle ? QStringList()
                                                  : QStringList{QStringLiteral("wwDBGrid1: shows no focus mark"),
                                                                QStringLiteral("BitBtnOK: shows no focus mark")};
        EXPECT_EQ(ui::controlsWithoutFocusMark(window), expected);
    }
}

} // namespace
