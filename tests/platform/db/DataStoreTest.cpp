// Which store a name selects, what the status line shows of it, and how the server engine spells a
// statement written for the embedded one.
#include "platform/db/DataStore.h"
#include "platform/db/PgConnection.h"

#include <gtest/gtest.h>

namespace {

TEST(DataStore, AConnectionStringSelectsTheServerAndIsShownWithoutItsPassword)
{
    const struct {
        const char* store;
        bool server, password;
        const char* shown;
    } cases[] = {
        {"/home/firm/Data", false, false, "/home/firm/Data"},
        {"Data", false, false, "Data"},
        {"C:/books=old", false, false, "C:/books=old"},
        {"postgresql://bookserver/books", true, false, "postgresql://bookserver/books"},
        {"postgres://clerk:secret@bookserver/books", true, true, "postgres://clerk@bookserver/books"},
        {"postgresql://bookserver/books?password=secret&sslmode=require", true, true,
         "postgresql://bookserver/books?sslmode=require"},
        {"host=bookserver dbname=books user=clerk", true, false, "host=bookserver dbname=books user=clerk"},
        {"dbname=books password='se cret' user=clerk", true, true, "dbname=books user=clerk"},
        {"service=books", true, false, "service=books"},
        {"password=secret host=bookserver", true, true, "host=bookserver"},
    };
    for (const auto& c : cases) {
        const QString store = QString::fromUtf8(c.store);
        EXPECT_EQ(db::isServerAddress(store), c.server) << c.store;
        EXPECT_EQ(db::addressHasPassword(store), c.password) << c.store;
        EXPECT_EQ(db::displayedStore(store), QString::fromUtf8(c.shown)) << c.store;
    }
}

TEST(DataStore, TheServerGetsNumberedParametersAndFoldedNames)
{
    const struct {
        const char* sql;
        const char* server;
        QStringList names;
    } cases[] = {
        {"SELECT \"StockCode\" FROM \"Stock\" WHERE \"StockCode\" = ?1 AND x > ?2", "SELECT \"stockcode\" FROM \"stock\" WHERE \"stockcode\" = $1 AND x > $2", {"", ""}},
        {"SELECT a FROM t WHERE a = :Code OR b = :Other OR c = :Code", "SELECT a FROM t WHERE a = $1 OR b = $2 OR c = $1", {"Code", "Other"}},
        {"SELECT 'it''s :not ?1' , x::text FROM t", "SELECT 'it''s :not ?1' , x::text FROM t", {}},
        {"SELECT a FROM t WHERE a IS ? AND b IS NOT :B AND c IS NULL AND d IS NOT NULL",
         "SELECT a FROM t WHERE a IS NOT DISTINCT FROM $1 AND b IS DISTINCT FROM $2 AND c IS NULL AND d IS NOT NULL", {"", "B"}},
        {"SELECT name FROM t ORDER BY name COLLATE \"C\"", "SELECT name FROM t ORDER BY name COLLATE \"C\"", {}},
        {"DO $$ BEGIN PERFORM f(\"X\", ?); END $$", "DO $$ BEGIN PERFORM f(\"X\", ?); END $$", {}},
    };
    for (const auto& c : cases) {
        QStringList names;
        EXPECT_EQ(db::PgConnection::translate(QString::fromUtf8(c.sql), &names), QByteArray(c.server)) << c.sql;
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

}  // namespace
