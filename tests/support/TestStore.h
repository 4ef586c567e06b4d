// The store a test runs on. By default a data folder; with TOLVANE_TEST_PG_FILE (ctest sets it for the
// suites it runs on both stores: the file where scripts/pgserver wrote the test server's address) or
// TOLVANE_TEST_PG (the address itself) a new database of its own on that throw-away server.
//   database.setPath(testsupport::testStore(dir.path()));
#pragma once

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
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

}  // namespace testsupport
