// One language file as the program sees it: the shipped file beside the program, overlaid by the
// user's own copy that the translation editor writes (the program folder may be read-only). A text
// missing in a language falls back to English, then to the key itself.
#pragma once

#include "platform/lang/TextTable.h"

#include <QString>
#include <QStringList>

namespace lang {

class LanguageStore {
public:
    // Reads both files; a missing overlay is normal. Returns the problems found (a missing shipped
    // file, malformed lines); whatever could be read is in use.
    QStringList load(const QString &shippedPath, const QString &overlayPath);

    QString text(const QString &section, const QString &key, Language language) const;

    const TextTable &shipped() const { return m_shipped; }
    const TextTable &overlay() const { return m_overlay; }
    // The overlay over the shipped texts, text by text: what the editor shows.
    TextTable merged() const;

    // Keeps of `edited` only the texts that differ from the shipped file and writes them as the
    // overlay. Returns an error text, empty on success (the overlay in use changes only then).
    QString saveOverlay(const TextTable &edited);
    QString overlayPath() const { return m_overlayPath; }

private:
    QString find(const QString &section, const QString &key, Language language) const;

    TextTable m_shipped;
    TextTable m_overlay;
    QString m_overlayPath;
};

} // namespace lang
