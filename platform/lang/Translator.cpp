/*
 * Holds the current language and one LanguageStore per catalog file, and answers text lookups
 * through them. Both loading and switching end with a LanguageChange event sent to the
 * application. A switch also replaces the translator installed for Qt's own texts. The free
 * functions forward to a single function-local static Translator.
 */
#include "platform/lang/Translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>

namespace lang {

QStringList Translator::load(const QString &programFolder, const QString &configFolder)
{
    const QDir program(programFolder);
    const QDir config(configFolder);
    QStringList errors = m_main.load(program.filePath(mainFileName), config.filePath(mainFileName));
    errors << m_cheque.load(program.filePath(chequeFileName), config.filePath(chequeFileName));
    // The broadcast follows loading, so windows built before load retranslate with the texts just
    // read.
    broadcastLanguageChange();
    return errors;
}

bool Translator::setLanguage(const QString &name)
{
    const auto language = languageFromName(name);
    if (!language)
        return false;
    setLanguage(*language);
    return true;
}

void Translator::setLanguage(Language language)
{
    m_language = language;
    // The Qt translation is installed before the broadcast, so windows retranslating in
    // changeEvent already get Qt's texts in the new language.
    installQtTranslation();
    broadcastLanguageChange();
}

QString Translator::qtTranslationFile(Language language)
{
    switch (language) {
    case Language::TraditionalChinese:
        return QStringLiteral("qtbase_zh_TW.qm");
    case Language::SimplifiedChinese:
        return QStringLiteral("qtbase_zh_CN.qm");
    case Language::English:
        break;
    }
    return {};
}

void Translator::installQtTranslation()
{
    // Without an application object nothing is installed, yet m_language still changes; Qt's texts
    // follow only at the next switch made with an application present.
    if (!QCoreApplication::instance())
        return;
    if (m_qtTexts) {
        // The translator is taken out of the application before it is destroyed, so the
        // application never keeps a pointer to a deleted translator.
        QCoreApplication::removeTranslator(m_qtTexts.get());
        m_qtTexts.reset();
    }
    const QString file = qtTranslationFile(m_language);
    if (file.isEmpty())
        return;
    auto texts = std::make_unique<QTranslator>();
    // Missing (Qt's translations not installed): Qt's dialogs stay English, as they were.
    if (texts->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(texts.get()))
        m_qtTexts = std::move(texts);
}

QString Translator::text(const Key &key) const
{
    const QString section = QString::fromUtf8(key.section);
    const QString name = QString::fromUtf8(key.name);
    if (section == QLatin1String(messagesSection) && name == QLatin1String("Language"))
        return languageTag(m_language);
    return store(key.catalog).text(section, name, m_language);
}

QString Translator::format(const Key &key, const QString &argument) const
{
    return substitute(text(key), argument);
}

void Translator::broadcastLanguageChange()
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QEvent event(QEvent::LanguageChange);
        QCoreApplication::sendEvent(app, &event);
        // The application posts the change to each top-level window; deliver it now, so that the
        // windows show the new language as soon as the switch returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
}

Translator &translator()
{
    static Translator instance;
    return instance;
}

QString text(const Key &key)
{
    return translator().text(key);
}

QString format(const Key &key, const QString &argument)
{
    return translator().format(key, argument);
}

QString substitute(const QString &pattern, const QString &argument)
{
    QString result = pattern;
    // replace works on a copy of the pattern, and every "%s" is replaced, e.g. "Saved %s of %s"
    // with "3" gives "Saved 3 of 3".
    return result.replace(QStringLiteral("%s"), argument);
}

} // namespace lang
