// A data module on a freshly installed data folder, or on the test server a fresh database (TestStore.h).
// The tables are installed once from the shipped Createdb.txt and copied for each test, so every test
// starts on empty tables.
#pragma once

#include "tests/support/InstalledDataFolder.h"
#include "tests/support/QueryText.h"
#include "tests/support/TestStore.h"

#include "data/RecordLayouts.h"
#include "data/dmMData.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace datamodule_test {

// The two program-folder tables, made from their record layouts.
inline void makeProgramTables(const QString& file)
{
    db::Database programTables(QStringLiteral("programTables"));
    programTables.setFile(file, false);
    programTables.connect();
    for (const data::TableLayout& layout : data::recordLayouts()) {
        if (layout.folder != data::TableFolder::Program)
            continue;
        db::TableDef def;
        def.name = db::Database::tableNameOf(QString::fromLatin1(layout.fileName));
        for (const data::FieldLayout& f : layout.fields)
            if (f.stored())
                def.fields.push_back({QString::fromLatin1(f.name), f.kind, f.size, false});
        def.indexes.push_back({QString(), QString::fromLatin1(layout.fields[0].name), db::IndexDef::Primary});
        programTables.createTable(def);
    }
    programTables.disconnect();
}

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override
    {
        dm.reset();
        CurrentUserID.clear();
    }

    // A new module on a new copy of the installed folder.
    void start()
    {
        dm.reset();
        folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder->isValid());
        store = testsupport::installedDataStore(folder->path());
        ASSERT_FALSE(store.isEmpty());
        dm = std::make_unique<TdmMasterData>();
        dm->connectDataFolder(store);
        CurrentUserID = QStringLiteral("CLERK");
        ResaveMode = false;
        dm->now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30)); };
    }

    void execute(const QString& sql, const QVariantMap& params = {}) { dm->dsOndrel.execute(sql, params); }

    // Every row of a table as text, in storage order: compares a table before and after.
    QString dump(const QString& table) { return testsupport::tableText(dm->dsOndrel, table); }
    // Every row of a query as text, one line per row, fields ended by '|'.
    QString rows(const QString& sql) { return testsupport::rowsText(dm->dsOndrel, sql); }
    // The first column of the first row of a query.
    QString value(const QString& sql) { return testsupport::firstValue(dm->dsOndrel, sql); }

    // Another copy commits `sql` once, when `ds` next starts an edit: between a rule's look-up of a row
    // and the edit that reads it again as stored.
    void beforeNextEdit(db::DataSet& ds, const QString& sql)
    {
        auto pending = std::make_shared<QString>(sql);
        ds.beforeEdit = [this, pending, previous = ds.beforeEdit](db::DataSet& edited) {
            if (!pending->isEmpty())
                execute(std::exchange(*pending, QString()));
            if (previous)
                previous(edited);
        };
    }

    // Another copy commits `sql` once, when `ds` next posts a row.
    void afterNextPost(db::DataSet& ds, const QString& sql)
    {
        auto pending = std::make_shared<QString>(sql);
        ds.afterPost = [this, pending, previous = ds.afterPost](db::DataSet& posted) {
            if (previous)
                previous(posted);
            if (!pending->isEmpty())
                execute(std::exchange(*pending, QString()));
        };
    }

    std::unique_ptr<QTemporaryDir> folder;
    QString store;   // the folder, or the test database's address
    std::unique_ptr<TdmMasterData> dm;
};

}  // namespace datamodule_test
