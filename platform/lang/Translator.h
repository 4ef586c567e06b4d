// The one process-wide interface language and the texts of both language files in it. A switch
// sends QEvent::LanguageChange to the application, which hands it to every top-level window; each
// window retranslates itself in its changeEvent. QtCore only: no widget code here.
#pragma once

#include "platform/lang/Key.h"
#include "platform/lang/Language.h"
#include "platform/lang/LanguageStore.h"

#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace lang {

class Translator {
public:
    static inline const QString mainFileName = QStringLiteral("ondrel.Lan");
    static inline const QString chequeFileName = QStringLiteral("corsal.Lan");

    // Reads ondrel.Lan and corsal.Lan from the program folder, each overlaid by the file of the
    // same name in the user's configuration folder. Returns the problems found.
    QStringList load(const QString &programFolder, const QString &configFolder);

    Language language() const { return m_language; }
    QString languageName() const { return lang::languageName(m_language); }
    // Switches to a language by its long name; an unknown name is refused (false) and the
    // language stays as it was. Each switch also puts in Qt's own texts of that language (its dialogs,
    // the edit menus of text fields: qtbase_zh_TW or qtbase_zh_CN from Qt's translations folder).
    bool setLanguage(const QString &name);
    void setLanguage(Language language);

    // The key's text in the current language. The key "Language" is answered by the program
    // itself, not the file: exactly "English", "BIG5" or "GB".
    QString text(const Key &key) const;
    // The text with every "%s" replaced by `argument`. Nothing else in the text is special: it is
    // never used as a printf pattern.
    QString format(const Key &key, const QString &argument) const;

    LanguageStore &store(Catalog catalog) { return catalog == Catalog::Main ? m_main : m_cheque; }
    const LanguageStore &store(Catalog catalog) const { return catalog == Catalog::Main ? m_main : m_cheque; }

    // Tells every window to retranslate (after a switch, or after the editor saved new texts).
    static void broadcastLanguageChange();

    // The file of Qt's own texts for a language; empty for English, which Qt speaks itself.
    static QString qtTranslationFile(Language language);

private:
    void installQtTranslation();

    Language m_language = Language::English;
    std::unique_ptr<QTranslator> m_qtTexts;
    LanguageStore m_main;
    LanguageStore m_cheque;
};

// The process-wide translator.
Translator &translator();

// Shorthands for the process-wide translator.
QString text(const Key &key);
QString format(const Key &key, const QString &argument);
// Replaces every "%s" of `pattern` by `argument`, in one pass.
QString substitute(const QString &pattern, const QString &argument);

} // namespace lang
