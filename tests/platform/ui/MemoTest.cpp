/*
 * Checks that a data-bound memo takes the same text from four input routes: keys, an input-method
 * commit, a paste and a drop. Each route runs in three dataset states: Edit, Browse with auto-edit
 * and plain Browse. In every case the shown text must match what reaches the field once focus
 * leaves: written in the first two states, refused at once in the third. Each case is then
 * cancelled back to Browse, the memo must show the stored text again, and no error may have been
 * reported.
 */
#include "WindowHarness.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/ui/DBMemo.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {

using db::FieldKind;

// A drop ends in insertFromMimeData, as a paste does; the test calls it as the drop would.
class DroppableMemo : public ui::DBMemo {
public:
    using ui::DBMemo::insertFromMimeData;
};

class MemoTest : public uitest::WindowTest {
protected:
    MemoTest()
    {
        createTable(QStringLiteral("stock"),
                    {{QStringLiteral("StockCode"), FieldKind::String, 15, true},
                     {QStringLiteral("EName"), FieldKind::String, 50}},
                    QStringLiteral("StockCode"));
        database().execute(QStringLiteral("INSERT INTO \"stock\" VALUES ('A001', 'Black tea')"));
        taStock.setDatabase(&database());
        taStock.setTableName(QStringLiteral("stock"));
        taStock.setIndexFields(QStringLiteral("StockCode"));
        taStock.open();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(memo);
        layout->addWidget(outside);
        // The memo shows EName of the single stock row A001, Black tea, which every case starts
        // from.
        memo->bind(&dsStock, QStringLiteral("EName"));
    }

    db::Table taStock{QStringLiteral("taStock")};
    db::DataSource dsStock{&taStock};
    QWidget window;
    DroppableMemo *memo = new DroppableMemo;
    QLineEdit *outside = new QLineEdit;
};

TEST_F(MemoTest, EveryRouteOfInputIsWrittenOrRefusedAtOnce)
{
    const struct {
        const char *route;
        std::function<void(DroppableMemo &)> enter;   // replaces the selected text with "Puer"
    } routes[] = {
        {"keys", [](DroppableMemo &m) { QTest::keyClicks(&m, QStringLiteral("Puer")); }},
        {"an input method",
         [](DroppableMemo &m) {
             // An empty preedit string and no attributes; only the commit string is inserted, as
             // when an input method finishes composing.
             QInputMethodEvent commit(QString(), {});
             commit.setCommitString(QStringLiteral("Puer"));
             QApplication::sendEvent(&m, &commit);
         }},
        {"paste",
         [](DroppableMemo &m) {
             QApplication::clipboard()->setText(QStringLiteral("Puer"));
             m.paste();
         }},
        {"a drop",
         [](DroppableMemo &m) {
             QMimeData dropped;
             dropped.setText(QStringLiteral("Puer"));
             // Calls the handler a drop ends in directly; DroppableMemo makes it reachable from
             // here.
             m.insertFromMimeData(&dropped);
         }},
    };
    const struct {
        const char *state;
        // written is true where an edit can start: already in Edit, or in Browse when auto-edit
        // lets the input begin one.
        bool edit, autoEdit, written;
    } states[] = {{"Edit", true, false, true}, {"Browse with autoEdit", false, true, true}, {"Browse", false, false, false}};
    showActive(window);
    for (const auto &route : routes) {
        for (const auto &state : states) {
            SCOPED_TRACE(std::string(route.route) + " in " + state.state);
            dsStock.setAutoEdit(state.autoEdit);
            if (state.edit)
                taStock.edit();
            memo->setFocus();
            // Selecting all lets each route replace Black tea entirely, so the expected text is
            // exactly Puer.
            memo->selectAll();
            route.enter(*memo);
            EXPECT_EQ(memo->toPlainText(), state.written ? QStringLiteral("Puer") : QStringLiteral("Black tea"))
                << "never shown and then silently put back";
            // Moving focus out is when the memo posts its text to the field, which the next check
            // reads.
            outside->setFocus();
            EXPECT_EQ(taStock.field(QStringLiteral("EName")).asString(),
                      state.written ? QStringLiteral("Puer") : QStringLiteral("Black tea"));
            // Cancel only when an edit was started, so the next case starts in Browse with Black
            // tea back in the memo.
            if (taStock.state() != db::State::Browse)
                taStock.cancel();
            EXPECT_EQ(memo->toPlainText(), QStringLiteral("Black tea"));
        }
    }
    EXPECT_TRUE(errors.errors.empty());
}

} // namespace
