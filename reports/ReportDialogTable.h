// The thirty-two report dialogs of the Reports menu: class, function number (FID) whose Read right the
// menu tests and whose Edit right opens the designer, and the base name of their templates. The shell
// registers the openers of the dialogs that are built; the others have none, so the menu says they are
// not available and opens nothing.
#pragma once

#include "reports/ReportContext.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <span>

class QWidget;

namespace reports {

struct ReportDialogInfo
{
    const char *dialog;       // class name, e.g. "TDlgARJournal"
    double fid;
    const char *templateBase; // e.g. "ArJnl": templates EArJnl.RTM, CArJnl.RTM, SArJnl.RTM
};

std::span<const ReportDialogInfo> reportDialogs();
// nullptr for a name that is not a report dialog.
const ReportDialogInfo *findReportDialog(QStringView dialog);

// Creates the dialog under the busy cursor, shows it modally with `owner`, and releases it under the busy
// cursor. The Read right is the caller's gate (the main menu's). Empty for a dialog that is not built.
using ReportDialogOpener = std::function<void(QWidget *owner)>;
ReportDialogOpener reportDialogOpener(const QString &dialog, const ReportContext &context);

} // namespace reports
