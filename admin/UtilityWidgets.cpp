/*
 * Builds the parts the utility windows share and handles their logs: named buttons, a date row and
 * a right-aligned button row, a bar reset to percent, and a log list whose lines can be collected,
 * placed through a save dialog and written to a file. askLogFile returns the path that
 * saveLogLines then writes, or an empty string when the user cancels.
 */
#include "admin/UtilityWidgets.h"

#include "platform/lang/Translator.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ModalRunner.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>

namespace utility_widgets {

QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* dateRow(QLabel* label, QDateEdit* picker)
{
    label->setBuddy(picker);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(picker);
    row->addStretch();
    return row;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void percentBar(QProgressBar* bar)
{
    bar->setRange(0, 100);
    bar->setValue(0);
}

void addLogLine(QListWidget& log, const QString& line)
{
    log.addItem(line);
    log.scrollToBottom();
}

QStringList logLines(const QListWidget& log)
{
    QStringList lines;
    for (int i = 0; i < log.count(); ++i)
        lines << log.item(i)->text();
    return lines;
}

QString askLogFile(QWidget* parent, const LogFileDialog& logFile)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(logFile.objectName);
    dialog.setWindowTitle(logFile.title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(logFile.suffix);
    dialog.setNameFilter(logFile.filter);
    if (!logFile.directory.isEmpty())
        dialog.setDirectory(logFile.directory);
    if (!logFile.proposedName.isEmpty())
        dialog.selectFile(logFile.proposedName);
    // Cancel, or an accepted dialog with no file selected, gives the empty path.
    if (ui::showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString path = dialog.selectedFiles().constFirst();
    // A chosen path without a suffix gets logFile.suffix: "run" with suffix "txt" becomes
    // "run.txt", while "run.csv" is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + logFile.suffix;
    return path;
}

bool saveLogLines(const QString& path, const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + '\n';
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed open, a
    // short write or a failed commit leaves any earlier file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        ui::messages().error(LANG_KEY("CannotSaveLog"), QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

}  // namespace utility_widgets
