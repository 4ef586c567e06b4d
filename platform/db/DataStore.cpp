#include "platform/db/DataStore.h"

#include <QRegularExpression>
#include <QUrl>

namespace db {

namespace {

bool isUri(const QString& store)
{
    return store.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || store.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// "key=value" pairs of the server library's own form, whose first key is one of its keywords (the
// password among them, so that an address beginning with one is still refused for it).
const QRegularExpression& keyValueForm()
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(host|hostaddr|port|dbname|user|password|service|passfile|sslmode|options|application_name|connect_timeout)\\s*="));
    return form;
}

const QRegularExpression& passwordPair()
{
    static const QRegularExpression pair(QStringLiteral("(^|\\s)password\\s*=\\s*('([^'\\\\]|\\\\.)*'|\\S*)"));
    return pair;
}

}  // namespace

bool isServerAddress(const QString& store) { return isUri(store) || keyValueForm().match(store).hasMatch(); }

bool addressHasPassword(const QString& address)
{
    if (isUri(address)) {
        const QUrl url(address);
        return !url.password().isEmpty() || url.query().contains(QLatin1String("password="), Qt::CaseInsensitive);
    }
    return passwordPair().match(address).hasMatch();
}

QString displayedStore(const QString& store)
{
    if (!isServerAddress(store))
        return store;
    if (isUri(store)) {
        QUrl url(store);
        url.setPassword(QString());
        QString shown = url.toString();
        shown.replace(QRegularExpression(QStringLiteral("([?&])password=[^&]*&?")), QStringLiteral("\\1"));
        if (shown.endsWith(QLatin1Char('?')) || shown.endsWith(QLatin1Char('&')))
            shown.chop(1);
        return shown;
    }
    QString shown = store;
    shown.replace(passwordPair(), QString());
    return shown.simplified();
}

}  // namespace db
