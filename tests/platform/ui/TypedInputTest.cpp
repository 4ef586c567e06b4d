/*
 * Checks how typed text reaches a record's fields through a one-record item table with a field of
 * each number kind. The fixture opens that table and puts a bound `DBEdit` and a plain `QLineEdit`
 * in one window. The first test sends text through `ui::setFieldText` and expects a number to be
 * stored or refused by the field's kind and range. The second inserts text into a browsing edit by
 * input method, paste and drop, with auto-edit off and then on. Off, nothing may change; on, the
 * edit must start and keep what it showed.
 */
#include "WindowHarness.h"

#include "platform/db/DataSource.h"
#include "platform/db/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/FieldText.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>

#include <functional>

namespace {

using db::FieldKind;

// One record with a field of every number kind, and an edit to type into.
class TypedInputTest : public uitest::WindowTest {
protected:
    // The table is created and its row inserted before `taItem.open()`, so the open finds the
    // record; `database()` connects on its first call.
    TypedInputTest()
    {
        createTable(QStringLiteral("item"),
                    {{QStringLiteral("Code"), FieldKind::String, 15, true},
                     {QStringLiteral("EName"), FieldKind::String, 50},
                     {QStringLiteral("Count"), FieldKind::Integer},
                     {QStringLiteral("Small"), FieldKind::SmallInt},
                     {QStringLiteral("Unsigned"), FieldKind::Word},
                     {QStringLiteral("Price"), FieldKind::Float}},
                    QStringLiteral("Code"));
        database().execute(QStringLiteral("INSERT INTO \"item\" VALUES ('A001', 'Black tea', 7, 7, 7, 7)"));
        taItem.setDatabase(&database());
        taItem.setTableName(QStringLiteral("item"));
        taItem.setIndexFields(QStringLiteral("Code"));
        taItem.open();
        // `addWidget` reparents `edit` and `other` to `window`, which then owns and deletes them.
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
    }

    db::Table taItem{QStringLiteral("taItem")};
    db::DataSource dsItem{&taItem};
    QWidget window;
    ui::DBEdit *edit = new ui::DBEdit;
    QLineEdit *other = new QLineEdit;
};

TEST_F(TypedInputTest, TypedNumbersAreReadOrRefusedByTheFieldsKind)
{
    const struct {
        const char *field;
        const char *typed;
        std::optional<double> stored;   // nullopt: refused
    } cases[] = {
        // A fraction typed into a whole-number field is refused, never rounded.
        {"Count", "12", 12},       {"Count", "1,000", 1000},  {"Count", "(5)", -5},     {"Count", "12.0", 12},
        {"Count", "12.7", {}},     {"Count", "0.5", {}},
        // Each kind's range: beyond it the number is refused, never wrapped.
        {"Count", "2147483647", 2147483647.0}, {"Count", "-2147483648", -2147483648.0},
        {"Count", "2147483648", {}}, {"Count", "99999999999999999999", {}}, {"Count", "-99999999999999999999", {}},
        {"Small", "-32768", -32768}, {"Small", "32768", {}},  {"Unsigned", "65535", 65535},
        {"Unsigned", "-1", {}},    {"Unsigned", "65536", {}},
        // Separators only between groups of three, brackets or a sign.
        {"Price", "1,234.5", 1234.5}, {"Price", "(2.00)", -2}, {"Price", "1,5", {}}, {"Price", "12,34", {}},
        {"Price", "(-5)", {}},
    };
    // `setFieldText` writes into the field, so the record is put into edit state first and
    // cancelled at the end, leaving the stored row as inserted.
    taItem.edit();
    for (const auto &c : cases) {
        db::Field &field = taItem.field(QString::fromLatin1(c.field));
        // Each case starts from 7, so a refusal can be seen to change nothing: "12.7" into Count
        // must throw and leave 7.
        field.setInteger(7);
        const QString typed = QLatin1String(c.typed);
        std::string error;
        try {
            ui::setFieldText(field, typed);
        } catch (const std::exception &refusal) {
            error = refusal.what();
        }
        if (c.stored) {
            EXPECT_EQ(error, "") << c.field << " " << c.typed;
            EXPECT_EQ(field.asFloat(), *c.stored) << c.field << " " << c.typed;
        } else {
            // A refusal must quote the typed text, e.g. "'32768' is not a valid…" for Small.
            EXPECT_NE(error.find("'" + typed.toStdString() + "' is not a valid"), std::string::npos)
                << c.field << " " << c.typed << ": " << error;
            EXPECT_EQ(field.asInteger(), 7) << "a refused text changes nothing: " << c.field << " " << c.typed;
        }
    }
    taItem.cancel();
}

// No route that changes the text may show a change that leaving the edit silently undoes.
TEST_F(TypedInputTest, EveryRouteIntoABrowsingEditStartsTheEditOrChangesNothing)
{
    const auto inputMethod = [](ui::DBEdit *target) {
        QInputMethodEvent commit(QString(), {});
        commit.setCommitString(QStringLiteral("紅茶"));
        QApplication::sendEvent(target, &commit);
    };
    const auto paste = [](ui::DBEdit *target) {
        QApplication::clipboard()->setText(QStringLiteral("紅茶"));
        target->paste();   // what the context menu's Paste does
    };
    const auto drop = [](ui::DBEdit *target) {
        QMimeData data;
        data.setText(QStringLiteral("紅茶"));
        // The drop lands inside the widget, two pixels from its right edge and halfway down.
        const QPointF at(target->width() - 2, target->height() / 2);
        // Qt delivers a drop only after the drag-enter event has been accepted, so enter is sent
        // first.
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    };
    const struct {
        const char *route;
        std::function<void(ui::DBEdit *)> change;
    } routes[] = {{"input method", inputMethod}, {"paste", paste}, {"drop", drop}};

    edit->bind(&dsItem, QStringLiteral("EName"));
    showActive(window);
    // Auto-edit off comes first; it expects the record to stay in browse state, which each
    // auto-edit-on route restores with `cancel`.
    for (const bool autoEdit : {false, true}) {
        dsItem.setAutoEdit(autoEdit);
        for (const auto &r : routes) {
            // Focus and a full selection give each route the same starting point in the edit.
            edit->setFocus();
            edit->selectAll();
            r.change(edit);
            if (!autoEdit) {
                // With auto-edit off, the edit must stay read-only and show the stored name.
                EXPECT_TRUE(edit->isReadOnly()) << r.route;
                EXPECT_EQ(edit->text(), QStringLiteral("Black tea")) << r.route << ": nothing shown";
                EXPECT_EQ(taItem.state(), db::State::Browse) << r.route;
                continue;
            }
            EXPECT_EQ(taItem.state(), db::State::Edit) << r.route << ": the change starts the edit";
            EXPECT_TRUE(edit->text().contains(QStringLiteral("紅茶"))) << r.route << ": " << edit->text().toStdString();
            const QString shown = edit->text();
            // Moving focus to `other` leaves the edit, which must write exactly the shown text
            // into EName.
            other->setFocus();
            EXPECT_EQ(taItem.field(QStringLiteral("EName")).asString(), shown) << r.route << ": what was shown is kept";
            // Cancelling returns the record to browse state, so the next route starts from
            // browsing again.
            taItem.cancel();
        }
    }
}

} // namespace
