// The store a test runs on. By default a data folder; with TOLVANE_TEST_PG_FILE (ctest sets it for the
// suites it runs on both stores: the file where scripts/pgserver wrote the test server's address) or
// TOLVANE_TEST_PG (the address itself) a new database of its own on that throw-away server.
//   database.setPath(testsupport::testStore(dir.path()));
#pragma once

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <stdexcept>

namespace testsupport {

inline QString testServer()
{
    if (const QString file = qEnvironmentVariable("TOLVANE_TEST_PG_FILE"); !file.isEmpty()) {
        QFile address(file);
        if (!address.open(QIODevice::ReadOnly))
            throw std::runtime_error("the test server's address file cannot be read: is the server started?");
        return QString::fromUtf8(address.readAll()).trimmed();
    }
    return qEnvironmentVariable("TOLVANE_TEST_PG");
}

inline bool testsOnServer() { return !testServer().isEmpty(); }

// The address of a new database on the test server, copied from `templateName` (an empty one by default).
inline QString newServerDatabase(const QString& templateName = QStringLiteral("template0"))
{
    const QString server = testServer();
    const QString name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
    db::Database admin(QStringLiteral("admin"));
    admin.setPath(server);
    admin.connect();
    admin.execute(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(name, templateName));
    return server + QStringLiteral(" dbname=") + name;   // the later dbname wins
}

// `folder` itself, or on the server a new empty database.
inline QString testStore(const QString& folder) { return testsOnServer() ? newServerDatabase() : folder; }

// A trigger that plays another copy or a refusal in the middle of a save, on either engine: before each
// `event` ("insert", "update" or "delete") of a row of `table` for which `condition` holds, `statement`
// runs, or with none the row's write is refused with an error. new."Column" and old."Column" name the
// row. As on the embedded engine, what the trigger writes fires no trigger again.
inline void createTrigger(db::Database& database, const QString& name, const QString& table, const QString& event,
                          const QString& condition, const QString& statement = {})
{
    if (!database.onServer()) {
        database.execute(QStringLiteral("CREATE TRIGGER \"%1\" BEFORE %2 ON \"%3\" WHEN %4 BEGIN %5; END")
                             .arg(name, event, table, condition,
                                  statement.isEmpty() ? QStringLiteral("SELECT RAISE(ABORT, 'refused')") : statement));
        return;
    }
    // The function's body goes to the server as written: its identifiers are folded here.
    const auto folded = [](QString sql) {
        static const QRegularExpression identifier(QStringLiteral("\"[^\"]*\""));
        QRegularExpressionMatchIterator it = identifier.globalMatch(sql);
        QString out;
        qsizetype at = 0;
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += sql.mid(at, m.capturedStart() - at) + m.captured().toLower();
            at = m.capturedEnd();
        }
        return out + sql.mid(at);
    };
    database.execute(QStringLiteral("CREATE FUNCTION \"%1\"() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "IF pg_trigger_depth() = 1 AND (%2) THEN %3; END IF; "
                                    "RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END; END $$")
                         .arg(name, folded(condition),
                              statement.isEmpty() ? QStringLiteral("RAISE EXCEPTION 'refused'") : folded(statement)));
    database.execute(QStringLiteral("CREATE TRIGGER \"%1\" BEFORE %2 ON \"%3\" FOR EACH ROW EXECUTE FUNCTION \"%1\"()")
                         .arg(name, event, table));
}

inline void dropTrigger(db::Database& database, const QString& name, const QString& table)
{
    if (!database.onServer()) {
        database.execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
        return;
    }
    database.execute(QStringLiteral("DROP TRIGGER \"%1\" ON \"%2\"").arg(name, table));
    database.execute(QStringLiteral("DROP FUNCTION \"%1\"()").arg(name));
}

}  // namespace testsupport
