/*
 * Compares the archive password in force against a SHA-256 hex digest fixed at build time. A
 * file-level flag limits the warning to once per process, and tests can reset it.
 */
#include "shell/ShippedSecrets.h"

#include "admin/Backup.h"
#include "platform/sys/InstallationSettings.h"
#include "platform/ui/MessageService.h"

#include <QCryptographicHash>
#include <QDir>

namespace {

bool warned = false;

}  // namespace

bool isShippedArchivePassword(const QByteArray& password) {
    // An empty password never matches.
    return !password.isEmpty() &&
           QCryptographicHash::hash(password, QCryptographicHash::Sha256).toHex() == TOLVANE_SHIPPED_ARCHIVE_PASSWORD_SHA256;
}

void warnOfShippedArchivePassword(const QString& programFolder) {
    if (warned || !isShippedArchivePassword(archivePassword(programFolder))) return;
    // The flag is set only on a match, so a run whose password becomes the shipped one later still
    // warns.
    warned = true;
    const QString file = sys::InstallationSettings(programFolder)
                             .fileToEdit(QStringLiteral("Security"), QStringLiteral("ArchivePassword"));
    ui::messages().warning(LANG_KEY("ShippedArchivePassword"), QDir::toNativeSeparators(file));
}

void resetShippedArchivePasswordWarning() { warned = false; }
