/*
 * Keeps two text tables, the shipped one and the user's overlay, and answers lookups from them.
 * load fills both tables and remembers the overlay path. text and merged read the tables with the
 * overlay winning language by language, and saveOverlay writes back to that path only what differs
 * from the shipped table.
 */
#include "platform/lang/LanguageStore.h"

#include "platform/lang/LanguageFile.h"

#include <QFileInfo>

namespace lang {

QStringList LanguageStore::load(const QString &shippedPath, const QString &overlayPath)
{
    LanguageFileContents shipped = readLanguageFile(shippedPath);
    QStringList errors = shipped.errors;
    m_shipped = std::move(shipped.table);
    m_overlayPath = overlayPath;
    // The overlay is cleared before reading, so a reload after the overlay file was deleted drops
    // the previously edited texts.
    m_overlay = {};
    if (!overlayPath.isEmpty() && QFileInfo::exists(overlayPath)) {
        LanguageFileContents overlay = readLanguageFile(overlayPath);
        errors << overlay.errors;
        m_overlay = std::move(overlay.table);
    }
    return errors;
}

QString LanguageStore::find(const QString &section, const QString &key, Language language) const
{
    // The overlay is searched first; an empty text there does not hide the shipped text, so the
    // search goes on to the shipped table.
    for (const TextTable *table : {&m_overlay, &m_shipped})
        if (const Texts *texts = table->find(section, key); texts && !(*texts)[language].isEmpty())
            return (*texts)[language];
    return {};
}

QString LanguageStore::text(const QString &section, const QString &key, Language language) const
{
    QString found = find(section, key, language);
    if (found.isEmpty() && language != Language::English)
        found = find(section, key, Language::English);
    // A key found in no table and no language comes back as itself, e.g. "NoRight".
    return found.isEmpty() ? key : found;
}

TextTable LanguageStore::merged() const
{
    TextTable result = m_shipped;
    for (auto s = m_overlay.sections().cbegin(); s != m_overlay.sections().cend(); ++s)
        for (auto k = s->cbegin(); k != s->cend(); ++k) {
            Texts &texts = result.entry(s.key(), k.key());
            for (Language language : allLanguages)
                if (!(*k)[language].isEmpty())
                    texts[language] = (*k)[language];
        }
    return result;
}

QString LanguageStore::saveOverlay(const TextTable &edited)
{
    if (m_overlayPath.isEmpty())
        return QStringLiteral("No file is set for the edited texts.");
    TextTable overlay;
    for (auto s = edited.sections().cbegin(); s != edited.sections().cend(); ++s)
        for (auto k = s->cbegin(); k != s->cend(); ++k) {
            const Texts *shipped = m_shipped.find(s.key(), k.key());
            for (Language language : allLanguages) {
                const QString &text = (*k)[language];
                // A text equal to the shipped one is left out, and so is an emptied text, so
                // clearing a text in the editor lets the shipped text show again.
                if (!text.isEmpty() && (!shipped || (*shipped)[language] != text))
                    overlay.entry(s.key(), k.key())[language] = text;
            }
        }
    const QString error = writeLanguageFile(
        m_overlayPath, overlay, QStringLiteral("Texts changed in the translation editor; they win over the shipped file."));
    // m_overlay is replaced only after a successful write, so after a failed save, lookups still
    // see the old overlay.
    if (error.isEmpty())
        m_overlay = std::move(overlay);
    return error;
}

} // namespace lang
