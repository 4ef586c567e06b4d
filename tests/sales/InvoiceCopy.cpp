/*
 * Runs an invoice window as a child process driven one line at a time. runInvoiceCopy checks the
 * role, loads the translations in English, sets the program folder and the user, connects a master
 * data module to the given data folder and publishes it through the global dmMasterData while
 * runWindow runs. runWindow shows the window, says READY, then reads commands and answers each
 * with exactly one line, so the parent must read one answer before it sends the next command. Any
 * command it does not know ends the loop with 0, and the global pointer is cleared before the data
 * module goes away.
 */
#include "InvoiceCopy.h"

#include "data/dmMData.h"
#include "data/dmMDataGlobals.h"
#include "platform/lang/Translator.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "sales/TfmInvoice.h"
#include "tests/support/RecordingExceptionHandler.h"
#include "tests/support/child/ChildProcess.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace salestest {

// Always works on the first line: the large quantity is zeroed and the small, total and unit
// quantities all take qty, so the line counts in small units only, inside one edit and post.
void setFirstLineQuantity(TdmMasterData& dm, double qty)
{
    db::Table& line = dm.taInvItem;
    line.first();
    line.edit();
    line.field(u"LargeQty").setFloat(0);
    line.field(u"SmallQty").setFloat(qty);
    line.field(u"Qty").setFloat(qty);
    line.field(u"UnitQty").setFloat(qty);
    line.post();
}

namespace {

using testsupport::say;

// Commands: edit, delete, cancel, save, "qty N" (the first line's quantity), quit. Each answers one line:
// what the window did, or "REFUSED <error>".
int runWindow(TdmMasterData& dm)
{
    // Message boxes are answered from the expectations set before each click; any problem with
    // them goes to stderr.
    ui::ScriptedMessageService messages([](const QString& problem) {
        std::fprintf(stderr, "invoice copy: %s\n", qPrintable(problem));
    });
    ui::ScriptedModalRunner modals;   // no window is expected: one that comes is refused, never waited for
    modals.onUnexpected = [](const QString& problem) { std::fprintf(stderr, "invoice copy: %s\n", qPrintable(problem)); };
    testsupport::RecordingExceptionHandler errors;
    TfmInvoice window;
    window.show();
    QApplication::processEvents();
    say(QStringLiteral("READY"));
    // The answer word is given only when the step is done and no error was recorded; otherwise it
    // is REFUSED followed by the errors joined by spaces. Clearing the errors makes each command
    // report only its own.
    const auto outcome = [&](bool done, const QString& what) {
        say(done && errors.errors.isEmpty() ? what : QStringLiteral("REFUSED ") + errors.errors.join(QLatin1Char(' ')));
        errors.errors.clear();
    };
    for (;;) {
        const QString command = testsupport::hear();
        if (command == QLatin1String("edit")) {
            // The confirmation is expected before the click, since the click asks it at once.
            messages.expect(QStringLiteral("EditRecord"), ui::MessageAnswer::Yes);
            window.BitBtnEdit->click();
            outcome(window.isEditing(), QStringLiteral("EDITING"));
        } else if (command == QLatin1String("delete")) {
            messages.expect(QStringLiteral("DeleteRecord"), ui::MessageAnswer::Yes);
            window.BitBtnDel->click();
            // Delete counts as done, so only a recorded error turns it into REFUSED.
            outcome(true, QStringLiteral("DELETED"));
        } else if (command == QLatin1String("cancel")) {
            messages.expect(QStringLiteral("AbortRecord"), ui::MessageAnswer::Yes);
            window.BitBtnCancel->click();
            outcome(!window.isEditing(), QStringLiteral("CANCELLED"));
        } else if (command.startsWith(QLatin1String("qty "))) {
            // mid(4) drops "qty "; text that does not parse becomes 0. The guarded call decides
            // between OK and REFUSED.
            const bool done = ui::guarded(&window, [&] { setFirstLineQuantity(dm, command.mid(4).toDouble()); });
            outcome(done, QStringLiteral("OK"));
        } else if (command == QLatin1String("save")) {
            window.BitBtnSave->click();
            outcome(!window.isEditing(), QStringLiteral("SAVED"));
        } else {
            // Every other command, quit among them, ends the loop with 0.
            return 0;
        }
    }
}

}  // namespace

int runInvoiceCopy(const char* role, const char* dataFolder, const char* programFolder)
{
    // Any other role ends at once with 3.
    if (std::strcmp(role, "invoice-window") != 0)
        return 3;
    // Translator settings go to a temporary folder that is removed when the function returns.
    QTemporaryDir config;
    lang::translator().load(QString::fromLocal8Bit(programFolder), config.path());
    lang::translator().setLanguage(lang::Language::English);
    documents::EntryWindow::programFolder() = QString::fromLocal8Bit(programFolder);
    CurrentUserID = QStringLiteral("SUPERVISOR");
    TdmMasterData dm;
    dm.connectDataFolder(QString::fromLocal8Bit(dataFolder));
    // The global points at this data module only while the window runs, and is cleared before the
    // module is destroyed.
    dmMasterData = &dm;
    const int result = runWindow(dm);
    dmMasterData = nullptr;
    return result;
}

}  // namespace salestest
