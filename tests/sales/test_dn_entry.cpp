// The delivery note window: a note added on the counter, its customer's ship-to address, lines typed or
// scanned, saved, renumbered, edited, deleted and cancelled; copies from invoices; its keys and F6; its
// print. A note moves no stock and never touches the data module's invoice tables.
#include "DNWindowTest.h"
#include "tests/support/PdfText.h"

#include "platform/report/PagePainter.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupCombo.h"
#include "platform/ui/DBLookupDialogCombo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/sys/Clock.h"
#include "data/CodeIncrement.h"
#include "sales/TDlgDNote.h"
#include "tests/support/CapturingReportRunner.h"

#include <QAction>
#include <QTabWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <stdexcept>

namespace {

using Answer = ui::MessageAnswer;
using DNEntry = DNWindowTest;

// Every saved note header is read as text, one row a note in DNNo order, so a test compares the
// whole DN table with one string; an empty field shows as nothing between two bars.
std::string noteRows(db::Database& database)
{
    return testsupport::rowsText(database, QStringLiteral(
        "select \"DNNo\", \"ClientCode\", \"ShipTo\", \"ShipToName\", \"ShipAdd1\", \"ShipAdd2\", \"ShipAdd3\", "
        "\"Contact\", \"ShipTel\", \"ShipFax\", \"InvoiceNo\", \"TotalLargeQty\", \"TotalSmallQty\", \"TotalQty\" "
        "from \"DN\" order by \"DNNo\"")).toStdString();
}

// Every saved note line, ordered by note and then ItemNo, so the expected rows follow the order in
// which the lines were numbered.
std::string lineRows(db::Database& database)
{
    return testsupport::rowsText(database, QStringLiteral(
        "select \"DNNo\", \"ItemNo\", \"ItemRemark\", \"InventoryCode\", \"InventoryName\", \"LargeQty\", \"SmallQty\", "
        "\"Qty\", \"SmallUnit\", \"LargeUnit\", \"InvoiceNo\", \"InvItemNo\" from \"DNItem\" order by \"DNNo\", \"ItemNo\"")).toStdString();
}

TEST_F(DNEntry, ANoteIsAddedOnTheCounterFilledFromItsCustomerAndSaved)
{
    // An empty DNNo counter: the asserts below show that numbering then starts at DN0001 and
    // leaves DN0002 as the next number.
    execute("update \"systemno\" set \"DNNo\" = ''");
    // The stock table is taken before the note exists, so the comparison after the save shows that
    // the note changed no stock row.
    const QString stock = dump("stock");
    openNote();
    addNote();
    db::Table& h = dm->taDN;
    EXPECT_EQ(h.field(u"DNNo").asString(), "DN0001");
    // The number is reserved when Add is pressed, not at Save, so the counter has already moved on
    // while the note is still unsaved.
    EXPECT_EQ(value("select \"DNNo\" from \"systemno\""), "DN0002") << "the counter moves at Add";
    EXPECT_EQ(h.field(u"DNDate").asDate(), sys::today());

    // A save without a customer is refused with InputClient, and the window stays in edit for the
    // clerk.
    messages.expect("InputClient");
    note->BitBtnSave->click();
    EXPECT_TRUE(note->isEditing());

    chooseClient("C1");   // shipped to the customer's own ship-to customer, C2
    // With a customer but no lines, the save is refused again, this time with NoItem.
    messages.expect("NoItem");
    note->BitBtnSave->click();
    EXPECT_TRUE(note->isEditing());

    typeLine("S1", 5);
    EXPECT_EQ(note->wwDBGrid1->currentIndex().column(), 2) << "a typed code goes on to the description";
    typeLine("S2", 3);
    h.field(u"Driver").setString("TOM");
    // The header total is kept up as lines are typed: 5 + 3 = 8 before any save.
    EXPECT_EQ(h.field(u"TotalQty").asFloat(), 8);
    saveNote();
    ASSERT_EQ(firstError(), QString());
    EXPECT_FALSE(note->isEditing());

    // The ship-to fields come from C2, the ship-to customer of C1. The large and small totals are
    // 0 because the typed lines fill only Qty.
    EXPECT_EQ(noteRows(database()), "DN0001|C1|C2|Branch Warehouse|8 Dock Street|Kwun Tong|Kowloon|Ms Lee|2666 0202|"
                                    "2666 0203||0|0|8|\n");
    // S2 has no large unit, so its LargeUnit is saved empty. Large and small quantities stay blank
    // when only Qty is typed.
    EXPECT_EQ(lineRows(database()), "DN0001|1||S1|Pens|||5|PCS|BOX|||\n"
                                    "DN0001|2||S2|Paper|||3|REAM||||\n");
    EXPECT_EQ(value("select \"Driver\" from \"DN\""), "TOM");
    // The stock table is unchanged and the stock journal is empty, which shows that a note moves
    // no stock.
    EXPECT_EQ(dump("stock"), stock);
    EXPECT_EQ(count("stockjnl"), 0);
}

// The note's number taken by another copy meanwhile: saved under the next, with its lines.
TEST_F(DNEntry, ARenumberedNewNoteCarriesItsLines)
{
    openNote();
    addNote();
    const QString taken = dm->taDN.field(u"DNNo").asString();
    // The number the window should fall back to, worked out here with the same increment function
    // the program uses.
    const QString next = IncrementCode(taken, 20);
    chooseClient("C1");
    typeLine("S1", 5);
    typeLine("S2", 3);
    // A second connection writes the reserved number after Add and before Save, as another copy of
    // the program would.
    anotherUser()->execute("insert into \"DN\" (\"DNNo\") values (:n)", {{"n", taken}});
    // The question is matched word for word. Yes accepts the replacement number.
    messages.expect("Number " + taken + " was used by other, system will use " + next + " to replace " + taken +
                        ", do you want to save record?",
                    Answer::Yes);
    saveNote();
    ASSERT_EQ(firstError(), QString());
    // The header was saved under the next number with its total of 8, and the lines below followed
    // it, so none is left under the taken number.
    EXPECT_EQ(value("select \"TotalQty\" from \"DN\" where \"DNNo\" = '" + next + "'"), "8");
    EXPECT_EQ(testsupport::rowsText(database(), "select \"DNNo\", \"ItemNo\", \"InventoryCode\" from \"DNItem\"")
                  .toStdString(),
              (next + "|1|S1|\n" + next + "|2|S2|\n").toStdString());
}

TEST_F(DNEntry, StockCodesAreTakenAsTypedOrScanned)
{
    const QString invalid = lang::text(LANG_KEY("InvaildStockCode"));
    const struct {
        bool reader;
        QString typed, code, name, unit, error;
    } cases[] = {
        {false, "S1", "S1", "Pens", "PCS", {}},
        {false, "S9", "", "", "", invalid},
        {false, "4890001", "", "", "", invalid},   // a bar code is no code without the reader
        {true, "4890001", "S1", "Pens", "PCS", {}},  // the bar code stands for its item
        {true, "S2", "S2", "Paper", "REAM", {}},     // a code first
        {true, "0000000", "", "", "", invalid},
    };
    // Each case opens a fresh window, because the reader setting and the error list have to start
    // clean for every typed code.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.reader ? " with the reader" : ""));
        UseBarCodeReader = c.reader;
        openNote();
        addNote();
        // Errors are cleared so that firstError can only come from this case's typed line.
        errors.errors.clear();
        typeLine(c.typed, 1);
        db::Table& line = dm->taDNItem;
        EXPECT_EQ(firstError(), c.error);
        if (c.error.isEmpty()) {
            dm->taDNItem.last();
            EXPECT_EQ(line.field(u"InventoryCode").asString(), c.code);
            EXPECT_EQ(line.field(u"InventoryName").asString(), c.name);
            EXPECT_EQ(line.field(u"SmallUnit").asString(), c.unit);
        } else {
            // A refused code is not written into the line. The half-typed line is then cancelled
            // before the note is given up.
            EXPECT_EQ(line.field(u"InventoryCode").asString(), "") << "the line keeps its code";
            line.cancel();
        }
        cancelNote();
        // The window is destroyed so that the next openNote builds a new one.
        note.reset();
    }
}

TEST_F(DNEntry, CopiedInvoicesAppendAndShipToTheirAddress)
{
    openNote();
    addNote();
    copyInvoice("I000001");   // no ship-to code: the customer's own address
    ASSERT_EQ(firstError(), QString());
    db::Table& h = dm->taDN;
    EXPECT_EQ(h.field(u"ShipTo").asString(), "C1");
    EXPECT_EQ(h.field(u"ShipToName").asString(), "First Customer");
    EXPECT_EQ(h.field(u"ShipAdd1").asString(), "1 Harbour Road");
    EXPECT_EQ(h.field(u"Contact").asString(), "Mr Chan");
    EXPECT_EQ(h.field(u"ShipTel").asString(), "2555 0101");
    EXPECT_EQ(h.field(u"RefNo").asString(), "R-1");
    EXPECT_EQ(h.field(u"PoNo").asString(), "PO-1");
    EXPECT_EQ(h.field(u"ShipVia").asString(), "Lorry");
    EXPECT_EQ(h.field(u"DNMemo").asString(), "Back door");

    // A second copy replaces the ship-to with that invoice's own ship-to customer, C2, and the
    // header's InvoiceNo becomes I000002.
    copyInvoice("I000002");
    ASSERT_EQ(firstError(), QString());
    EXPECT_EQ(h.field(u"ShipTo").asString(), "C2");
    EXPECT_EQ(h.field(u"ShipToName").asString(), "Branch Warehouse");

    // Walking over the copied lines' stock codes changes none of them.
    ui::DBGrid& grid = *note->wwDBGrid1;
    // Moving the grid over the stock-code cells must not open a line for edit; the Browse state
    // below checks this.
    for (auto [row, column] : {std::pair{0, 1}, {1, 1}, {2, 1}, {2, 2}})
        grid.setCurrentIndex(grid.model()->index(row, column));
    EXPECT_EQ(dm->taDNItem.state(), db::State::Browse);
    saveNote();
    ASSERT_EQ(firstError(), QString());

    EXPECT_EQ(noteRows(database()), "DN0001|C1|C2|Branch Warehouse|8 Dock Street|Kwun Tong|Kowloon|Ms Lee|2666 0202|"
                                    "2666 0203|I000002|3|8|44|\n");
    EXPECT_EQ(lineRows(database()), "DN0001|1|A|S1|Pens|2|3|27|PCS|BOX|I000001|1|\n"
                                    "DN0001|2|B|S2|Paper|0|5|5|REAM||I000001|2|\n"
                                    "DN0001|3|C|S1|Pens|1|0|12|PCS|BOX|I000002|4|\n");
    // The copied invoices and their items are still there and unchanged in count, so copying reads
    // them and does not consume them.
    EXPECT_EQ(count("invoice"), 2);
    EXPECT_EQ(count("invitem"), 3);
}

// However a copy ends, the data module's invoice tables stay cached, so an invoice saved afterwards still
// goes to the tables whole or not at all.
TEST_F(DNEntry, EveryEndOfACopyLeavesTheInvoicePostingAsItWas)
{
    openNote();
    // A copy while the note is not in edit is refused with NotInEdit.
    messages.expect("NotInEdit");
    note->CopyfromInvoice1->trigger();
    EXPECT_FALSE(note->isEditing());

    addNote();
    copyInvoice("I000001");
    // The invoice lookup is cancelled, so nothing is copied.
    modals.expect("wwLpDlgInv", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnCancel->click(); });
    note->CopyfromInvoice1->trigger();
    // The copy of I000002 is answered No, so none of its lines is added.
    copyInvoice("I000002", Answer::No);
    {
        bool fail = true;
        // Every line post is made to throw. The data module's own handler is kept, so it still
        // runs when fail is off and can be put back afterwards.
        const db::Handler module = dm->taDNItem.beforePost;
        dm->taDNItem.beforePost = [module, &fail](db::DataSet& line) {
            if (fail)
                throw std::runtime_error("disk full");
            if (module)
                module(line);
        };
        copyInvoice("I000002");
        EXPECT_EQ(firstError(), "disk full");
        dm->taDNItem.beforePost = module;
    }
    // After the failed copy no line is left in insert, and only the two lines of I000001 remain.
    EXPECT_EQ(dm->taDNItem.state(), db::State::Browse) << "no line is left half copied";
    EXPECT_EQ(dm->taDNItem.recordCount(), 2) << "only the first copy";
    EXPECT_EQ(dm->taDN.field(u"InvoiceNo").asString(), "I000002") << "the failed copy's header stays for the clerk";
    // The data module's invoice tables are still cached and the invoice table is closed, as they
    // were before any copy.
    EXPECT_TRUE(dm->taInvoice.cachedUpdates());
    EXPECT_TRUE(dm->taInvItem.cachedUpdates());
    EXPECT_FALSE(dm->taInvoice.active());
    cancelNote();
    EXPECT_EQ(count("DN"), 0);
    EXPECT_EQ(count("DNItem"), 0);
    note.reset();
    errors.errors.clear();

    // Snapshots of the invoice, invitem and stock tables, taken before an invoice save that is
    // made to fail.
    const QString invoices = dump("invoice"), lines = dump("invitem"), stock = dump("stock");
    // This trigger aborts every insert into ARJNL, so the invoice save fails partway through its
    // postings.
    execute("create trigger fault before insert on \"ARJNL\" begin select raise(abort, 'disk full'); end");
    open();
    add();
    addLine("S1", 1, 0);
    save(false);
    // The save fails as a whole: the window stays in edit and the invoice, invitem and stock
    // tables match their snapshots.
    EXPECT_NE(firstError(), QString());
    EXPECT_TRUE(window->isEditing());
    EXPECT_EQ(dump("invoice"), invoices);
    EXPECT_EQ(dump("invitem"), lines);
    EXPECT_EQ(dump("stock"), stock);
    messages.expect("AbortRecord", Answer::Yes);
    window->BitBtnCancel->click();
}

TEST_F(DNEntry, EditDeleteAndCancelOfNotes)
{
    openNote();
    addNote();
    chooseClient("C1");
    typeLine("S1", 5);
    saveNote();

    // Edit: no period or payment test; a save without changes stamps the note again, no print question.
    messages.expect("EditRecord", Answer::Yes);
    note->BitBtnEdit->click();
    ASSERT_TRUE(note->isEditing());
    // The user is changed after Edit and before Save. Modifiedby becomes EDITOR, which shows the
    // stamp is taken at the post.
    CurrentUserID = QStringLiteral("EDITOR");   // stamped again before the post
    // The next item number follows the saved note's single line.
    EXPECT_EQ(dm->NextItemNo, 2);
    note->BitBtnSave->click();
    EXPECT_FALSE(note->isEditing());
    EXPECT_EQ(value("select \"Modifiedby\" from \"DN\""), "EDITOR");
    CurrentUserID = QStringLiteral("SUPERVISOR");

    // A new note cancelled gives its number back.
    addNote();
    // The second Add takes the next number, and cancelling it gives that number back to the
    // counter.
    EXPECT_EQ(value("select \"DNNo\" from \"systemno\""), "DN0003");
    typeLine("S2", 1);
    cancelNote();
    EXPECT_EQ(value("select \"DNNo\" from \"systemno\""), "DN0002");
    // The cancelled note's line is never saved; the one row left is the first note's line.
    EXPECT_EQ(count("DNItem"), 1);

    messages.expect("DeleteRecord", Answer::Yes);
    // Delete removes the note together with its line.
    note->BitBtnDel->click();
    EXPECT_EQ(count("DN"), 0);
    EXPECT_EQ(count("DNItem"), 0);
    // With no note left, Edit is refused with NoRecord.
    messages.expect("NoRecord");
    note->BitBtnEdit->click();
}

TEST_F(DNEntry, KeysOfTheWindow)
{
    openNote();
    addNote();
    chooseClient("C1");
    typeLine("S1", 5);
    // F10 does nothing during edit; no modal or message is expected here.
    QTest::keyClick(note.get(), Qt::Key_F10);   // no print while the note is written
    messages.expect("PrintInvoice", Answer::No);
    // F2 saves the note, and the save asks the print question.
    QTest::keyClick(note.get(), Qt::Key_F2);   // the hidden save
    ASSERT_FALSE(note->isEditing());
    EXPECT_EQ(count("DN"), 1);

    const QString notes = dump("DN"), lines = dump("DNItem");
    QTest::keyClick(note.get(), Qt::Key_F9, Qt::ControlModifier);   // nothing: no question, no re-save
    EXPECT_EQ(dump("DN"), notes);
    EXPECT_EQ(dump("DNItem"), lines);

    // In browse, F10 opens the print dialog, which is dismissed here.
    modals.expect("DlgDNote", [](QDialog& dialog) { dialog.reject(); });
    QTest::keyClick(note.get(), Qt::Key_F10);

    // The search runs over the note table itself and leaves it cached.
    modals.expect("wwLDlgInvoice", [](QDialog& dialog) { static_cast<ui::LookupDialog&>(dialog).BitBtnOK->click(); });
    note->SearchDeliveryNote1->trigger();
    EXPECT_TRUE(dm->taDN.cachedUpdates());
    EXPECT_EQ(firstError(), QString());
}

TEST_F(DNEntry, F6OpensTheMastersAndTakesTheirRows)
{
    QStringList opened;
    std::function<void()> chooseInMaster;
    // The master-window opener is replaced so the test can record which window was asked for.
    // chooseInMaster plays the clerk picking a row there by locating it in the data module's
    // table.
    documents::EntryWindow::openMasterWindow() = [&](const QString& windowClass) {
        opened << windowClass;
        if (chooseInMaster)
            chooseInMaster();
        return true;
    };
    // The opener is put back even when an assertion leaves the test early.
    const auto reset = qScopeGuard([] { documents::EntryWindow::openMasterWindow() = nullptr; });
    auto pressF6 = [](QWidget* control) {
        control->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(control, Qt::Key_F6);
    };
    openNote();
    addNote();
    db::Table& h = dm->taDN;
    // F6 on either the customer combo or the ship-to name opens the customer master, and the row
    // found there fills the header.
    for (QWidget* control : {static_cast<QWidget*>(note->wwDBLCDlgClientCode), static_cast<QWidget*>(note->DBEditShipToName)}) {
        opened.clear();
        // The customer is cleared on each round, so C2 and its contact Ms Lee can only come from
        // the master.
        h.field(u"ClientCode").clear();
        chooseInMaster = [this] { ASSERT_TRUE(dm->taClient.locate(QStringLiteral("ClientCode"), {QStringLiteral("C2")})); };
        pressF6(control);
        EXPECT_EQ(opened, QStringList{"TfmClient"});
        EXPECT_EQ(h.field(u"ClientCode").asString(), "C2");
        EXPECT_EQ(h.field(u"Contact").asString(), "Ms Lee");
    }

    opened.clear();
    // On a new line, F6 in the grid opens the stock master. The chosen item fills code, name and
    // large unit, and the grid moves on to the quantity column.
    dm->taDNItem.append();
    chooseInMaster = [this] { ASSERT_TRUE(dm->taStock.locate(QStringLiteral("StockCode"), {QStringLiteral("S1")})); };
    pressF6(note->wwDBGrid1);
    EXPECT_EQ(opened, QStringList{"TfmStock"});
    EXPECT_EQ(dm->taDNItem.field(u"InventoryCode").asString(), "S1");
    EXPECT_EQ(dm->taDNItem.field(u"InventoryName").asString(), "Pens");
    EXPECT_EQ(dm->taDNItem.field(u"LargeUnit").asString(), "BOX");
    EXPECT_EQ(note->wwDBGrid1->currentIndex().column(), 3) << "on to the quantity";
    dm->taDNItem.cancel();
    cancelNote();
}

TEST_F(DNEntry, TheSavedNotePrintsToAPdf)
{
    // The check reads the PDF back with pdftotext, so it is skipped where that tool is missing.
    if (!testsupport::havePdfText())
        GTEST_SKIP() << "poppler-utils is not installed";
    testsupport::CapturingReportRunner runner;
    openNote();
    addNote();
    chooseClient("C1");
    typeLine("S1", 5);
    typeLine("S2", 3);
    // The print dialog is given the range DN0001 to DN0001, prints it, and is then closed.
    modals.expect("DlgDNote", [](QDialog& d) {
        auto& dialog = static_cast<TDlgDNote&>(d);
        dialog.wwDBLCFrom->setText(QStringLiteral("DN0001"));
        dialog.wwDBLCTo->setText(QStringLiteral("DN0001"));
        dialog.BitBtnPrintClick();
        dialog.reject();
    });
    // Yes to the print question after the save opens the print dialog scripted above.
    saveNote(Answer::Yes);
    ASSERT_EQ(firstError(), QString());
    ASSERT_FALSE(runner.runs.empty());

    // The captured pages, turned into a PDF and read back, must contain the number, the customer,
    // its ship-to address and both items.
    EXPECT_TRUE(testsupport::containsAll(testsupport::pdfText(*runner.runs.back().pages),
                                         {"DN0001", "C1", "First Customer", "8 Dock Street", "Pens", "Paper"}));
}

}  // namespace

namespace {

using DNScreenshot = DNWindowTest;

// The window for the screenshot command, empty and with a copied invoice's lines, in the three languages:
// nothing clipped, no caption cut short, Chinese glyphs present; saved when TOLVANE_SCREENSHOT_DIR is set.
TEST_F(DNScreenshot, DeliveryNoteEntryEmptyAndWithLines)
{
    TfmDN& form = openNote();
    reviewScreenshots(form, QStringLiteral("fmDN-empty"));
    addNote();
    copyInvoice("I000001");
    // The main and remark tabs are each brought forward before their screenshots.
    form.PageControl1->setCurrentWidget(form.tsMain);
    reviewScreenshots(form, QStringLiteral("fmDN-with-lines"));
    form.PageControl1->setCurrentWidget(form.tsRemark);
    reviewScreenshots(form, QStringLiteral("fmDN-remark"));
    cancelNote();
}

}  // namespace
