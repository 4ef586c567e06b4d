#include "platform/db/Database.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DataStore.h"
#include "platform/db/FileSwap.h"
#include "platform/db/Session.h"
#include "platform/db/SqlValue.h"
#include "platform/money/Scaled.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace db {

namespace {

const QString catalogueTable = QStringLiteral("tolvane$catalogue");
const QString serverFilesTable = QStringLiteral("tolvane$files");

QJsonValue bytesToJson(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return QJsonValue();
    QJsonArray a;
    for (char c : *bytes)
        a.append(int(quint8(c)));
    return a;
}

std::optional<QByteArray> bytesFromJson(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QByteArray b;
    for (const QJsonValue& x : v.toArray())
        b.append(char(x.toInt()));
    return b;
}

QString toJson(const TableDef& def)
{
    QJsonArray fields, indexes, checks;
    for (const FieldDef& f : def.fields)
        fields.append(QJsonObject{{"name", f.name}, {"kind", int(f.kind)}, {"size", f.size}, {"required", f.required}});
    for (const IndexDef& i : def.indexes)
        indexes.append(QJsonObject{{"name", i.name}, {"fields", i.fields}, {"options", i.options}});
    for (const ValidityCheck& c : def.checks)
        checks.append(QJsonObject{{"field", c.field}, {"required", c.required},
                                  {"minimumBytes", bytesToJson(c.minimumBytes)},
                                  {"maximumBytes", bytesToJson(c.maximumBytes)},
                                  {"defaultBytes", bytesToJson(c.defaultBytes)},
                                  {"minimum", QJsonValue::fromVariant(c.minimum)},
                                  {"maximum", QJsonValue::fromVariant(c.maximum)},
                                  {"default", QJsonValue::fromVariant(c.defaultValue)}});
    const QJsonObject o{{"name", def.name}, {"fields", fields}, {"indexes", indexes}, {"checks", checks}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

TableDef fromJson(const QString& text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    TableDef def;
    def.name = o.value("name").toString();
    for (const QJsonValue& v : o.value("fields").toArray()) {
        const QJsonObject f = v.toObject();
        def.fields.append(FieldDef{f.value("name").toString(), FieldKind(f.value("kind").toInt()),
                                   f.value("size").toInt(), f.value("required").toBool()});
    }
    for (const QJsonValue& v : o.value("indexes").toArray()) {
        const QJsonObject i = v.toObject();
        def.indexes.append(IndexDef{i.value("name").toString(), i.value("fields").toString(), i.value("options").toInt()});
    }
    for (const QJsonValue& v : o.value("checks").toArray()) {
        const QJsonObject c = v.toObject();
        ValidityCheck check;
        check.field = c.value("field").toString();
        check.required = c.value("required").toBool();
        check.minimumBytes = bytesFromJson(c.value("minimumBytes"));
        check.maximumBytes = bytesFromJson(c.value("maximumBytes"));
        check.defaultBytes = bytesFromJson(c.value("defaultBytes"));
        check.minimum = c.value("minimum").toVariant();
        check.maximum = c.value("maximum").toVariant();
        check.defaultValue = c.value("default").toVariant();
        def.checks.append(check);
    }
    return def;
}

void storeDefinition(Connection& c, const TableDef& def)
{
    c.storeCatalogueRow(catalogueTable, def.name, toJson(def));
}

// A statement on the catalogue row named by ?1: %1 the catalogue, %2 the condition on the name.
QString catalogueSql(const Connection& c, const char* sql)
{
    const Dialect& d = c.dialect();
    return QString::fromLatin1(sql).arg(quoted(catalogueTable),
                                        d.nameKey(QStringLiteral("name")) + QStringLiteral(" = ") + d.nameKey(QStringLiteral("?1")));
}

void createIndexes(Connection& c, const TableDef& def)
{
    for (const QString& statement : c.dialect().indexStatements(def))
        c.exec(statement);
}

}  // namespace

Database::Database(const QString& name) : name_(name) {}

Database::~Database()
{
    const auto sets = dataSets_;
    for (DataSet* ds : sets) {
        ds->closeWithoutEvents();
        ds->database_ = nullptr;
    }
    dataSets_.clear();
}

QString Database::dataFileName() { return QStringLiteral("tolvane.sqlite"); }

void Database::setPath(const QString& dataFolder)
{
    if (connected())
        throw DatabaseError(QStringLiteral("%1: Cannot change the path of a connected database").arg(name_));
    folder_ = dataFolder;
    server_ = isServerAddress(dataFolder);
    file_ = server_ ? dataFolder : QDir(dataFolder).filePath(dataFileName());
    readOnly_ = false;
}

void Database::setFile(const QString& filePath, bool readOnly)
{
    if (connected())
        throw DatabaseError(QStringLiteral("%1: Cannot change the file of a connected database").arg(name_));
    file_ = filePath;
    folder_.clear();   // not a data folder: no other copy shares it, so no lock files
    server_ = false;
    readOnly_ = readOnly;
}

QString Database::catalogueTableName() { return catalogueTable; }
QString Database::serverFilesTableName() { return serverFilesTable; }

void Database::connect() { connect(nullptr); }

void Database::connect(LockFile* heldAlone)
{
    if (connected())
        return;
    if (file_.isEmpty())
        throw DatabaseError(QStringLiteral("%1: No data folder set").arg(name_));
    if (server_) {
        connection_ = Connection::openServer(folder_, engineConfig());
    } else {
        if (!folder_.isEmpty() && !readOnly_)
            finishFileSwap(folder_);   // a restore whose copy died halfway through replacing the files
        connection_ = Connection::open(file_, readOnly_, folder_, engineConfig(), heldAlone);
    }
    if (!readOnly_)
        connection_->createCatalogue(catalogueTable);
}

void Database::disconnect()
{
    if (!connected())
        return;
    closeDataSets();
    connection_.reset();
}

bool Database::connected() const { return connection_ != nullptr; }

Connection& Database::connection() const
{
    if (!connection_)
        throw DatabaseError(QStringLiteral("%1: Database is not connected").arg(name_));
    return *connection_;
}

void Database::startTransaction() { connection().begin(); }
void Database::commit() { connection().commit(); }
void Database::rollback() { connection().rollback(); }
bool Database::inTransaction() const { return connection_ && connection_->depth() > 0; }

void Database::attempt(const std::function<void()>& write)
{
    if (!inTransaction() || !connection().failureEndsTransaction()) {
        write();
        return;
    }
    Transaction step(*this);
    write();
    step.commit();
}

// ---------------------------------------------------------------- tables

QString Database::tableNameOf(const QString& fileName)
{
    QString name = fileName;
    const int slash = int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))));
    if (slash >= 0)
        name = name.mid(slash + 1);
    if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        name.chop(3);
    return name;
}

QStringList Database::tableNames() const { return connection().storedTableNames(); }

bool Database::tableExists(const QString& table) const
{
    const QString name = tableNameOf(table);
    return name.compare(catalogueTable, Qt::CaseInsensitive) != 0 && connection().storedTableName(name).has_value();
}

void Database::createTable(const TableDef& input)
{
    Connection& c = connection();
    TableDef def = input;
    def.name = tableNameOf(def.name);
    const QString sql = c.dialect().createTableSql(def);
    if (tableExists(def.name))
        throw DatabaseError(QStringLiteral("Table %1 already exists").arg(def.name));
    Transaction tx(*this);
    c.exec(sql);
    createIndexes(c, def);
    storeDefinition(c, def);
    tx.commit();
}

bool Database::redefineInPlace(const TableDef& input, const std::function<void()>& unindexed)
{
    TableDef def = input;
    def.name = tableNameOf(def.name);
    Connection& c = connection();
    // What a copy would leave behind anyway: pages the engine cannot read whole.
    if (!c.columnsAsCreated(def) || !c.pagesWhole(def.name))
        return false;
    Transaction tx(*this);
    dropIndexes(def.name);
    if (unindexed)
        unindexed();
    createIndexes(c, def);
    storeDefinition(c, def);
    tx.commit();
    return true;
}

bool Database::standsAs(const TableDef& declared, const TableDef& record) const
{
    TableDef def = declared;
    def.name = tableNameOf(def.name);
    Connection& c = connection();
    if (!c.columnsAsCreated(def) || !c.indexesAsCreated(def))
        return false;
    TableDef described = record;
    described.name = def.name;
    Statement st(c, catalogueSql(c, "SELECT definition FROM %1 WHERE %2"));
    st.bind(1, def.name);
    return st.step() && st.columnAsIs(0).toString() == toJson(described);
}

void Database::dropTable(const QString& table)
{
    const QString name = tableNameOf(table);
    if (!tableExists(name))
        throw DatabaseError(QStringLiteral("Table %1 does not exist").arg(name));
    Transaction tx(*this);
    connection().exec(QStringLiteral("DROP TABLE %1").arg(quoted(name)));
    Statement st(connection(), catalogueSql(connection(), "DELETE FROM %1 WHERE %2"));
    st.bind(1, name);
    st.execWrite();
    tx.commit();
}

void Database::renameTable(const QString& from, const QString& to)
{
    std::optional<TableDef> def = tableDef(from);
    if (!def)
        throw DatabaseError(QStringLiteral("Table %1 does not exist").arg(tableNameOf(from)));
    const QString target = tableNameOf(to);
    if (tableExists(target))
        throw DatabaseError(QStringLiteral("Table %1 already exists").arg(target));
    Transaction tx(*this);
    Connection& c = connection();
    // Indexes are named after their table; rebuild them under the new name.
    dropIndexes(def->name);
    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(def->name), quoted(target)));
    {
        Statement st(c, catalogueSql(c, "DELETE FROM %1 WHERE %2"));
        st.bind(1, def->name);
        st.execWrite();
    }
    // Recreate the catalogue row and the indexes through the same path as a new table would take.
    def->name = target;
    createIndexes(c, *def);
    storeDefinition(c, *def);
    tx.commit();
}

void Database::emptyTable(const QString& table)
{
    const QString name = tableNameOf(table);
    if (!tableExists(name))
        throw DatabaseError(QStringLiteral("Table %1 does not exist").arg(name));
    Statement st(connection(), QStringLiteral("DELETE FROM %1").arg(quoted(name)));
    st.execWrite();
}

std::optional<TableDef> Database::tableDef(const QString& table) const
{
    const QString name = tableNameOf(table);
    if (!tableExists(name))
        return std::nullopt;
    {
        Statement st(connection(), catalogueSql(connection(), "SELECT definition FROM %1 WHERE %2"));
        st.bind(1, name);
        if (st.step())
            return fromJson(st.columnAsIs(0).toString());
    }
    // A table made outside the layer: its columns' declared types tell the kinds.
    TableDef def;
    def.name = connection().storedTableName(name).value_or(name);
    for (const auto& [column, type] : connection().storedColumns(def.name)) {
        def.fields.append(FieldDef{column, kindOfColumnType(type).value_or(FieldKind::String),
                                   kindOfColumnType(type) ? 0 : 255, false});
    }
    return def;
}

QStringList Database::catalogueNames() const
{
    Statement st(connection(), QStringLiteral("SELECT name FROM %1 ORDER BY %2").arg(quoted(catalogueTable), connection().dialect().nameKey(QStringLiteral("name"))));
    QStringList names;
    while (st.step())
        names << st.columnAsIs(0).toString();
    return names;
}

QStringList Database::columnNames(const QString& table) const
{
    QStringList names;
    for (const auto& column : connection().storedColumns(tableNameOf(table)))
        names << column.first;
    return names;
}

std::optional<TableDef> Database::catalogueEntry(const QString& table) const
{
    Statement st(connection(), catalogueSql(connection(), "SELECT definition FROM %1 WHERE %2"));
    st.bind(1, tableNameOf(table));
    if (!st.step())
        return std::nullopt;
    return fromJson(st.columnAsIs(0).toString());
}

void Database::rebuildIndexes(const QString& table)
{
    const std::optional<TableDef> def = tableDef(table);
    if (!def)
        throw DatabaseError(QStringLiteral("Table %1 does not exist").arg(tableNameOf(table)));
    Transaction tx(*this);
    dropIndexes(def->name);
    createIndexes(connection(), *def);
    tx.commit();
}

void Database::dropIndexes(const QString& table)
{
    Connection& c = connection();
    for (const QString& index : c.storedIndexNames(tableNameOf(table)))
        c.exec(QStringLiteral("DROP INDEX %1").arg(quoted(index)));
}

void Database::setFieldKind(const QString& table, const QString& field, FieldKind kind)
{
    std::optional<TableDef> def = tableDef(table);
    if (!def)
        throw DatabaseError(QStringLiteral("Table %1 does not exist").arg(tableNameOf(table)));
    auto it = std::find_if(def->fields.begin(), def->fields.end(),
                           [&](const FieldDef& f) { return f.name.compare(field, Qt::CaseInsensitive) == 0; });
    if (it == def->fields.end())
        throw DatabaseError(QStringLiteral("Field %1 not found in table %2").arg(field, def->name));
    if (isIntegerKind(it->kind) != isIntegerKind(kind))
        throw DatabaseError(QStringLiteral("Field %1 of table %2: cannot change %3 to %4")
                                .arg(field, def->name, fieldKindName(it->kind), fieldKindName(kind)));
    it->kind = kind;
    storeDefinition(connection(), *def);
}

void Database::setValidityChecks(const QString& table, const QList<ValidityCheck>& checks)
{
    std::optional<TableDef> def = tableDef(table);
    if (!def)
        throw DatabaseError(QStringLiteral("Table %1 does not exist").arg(tableNameOf(table)));
    for (const ValidityCheck& check : checks)
        if (!def->field(check.field))
            throw DatabaseError(QStringLiteral("Validity check for field %1: no such field in table %2").arg(check.field, def->name));
    def->checks = checks;
    storeDefinition(connection(), *def);
}

Database::Numbering Database::numberRows(const QString& select) const
{
    Statement st(connection(), select, false);
    const bool condition = st.columnCount() > 1;
    Numbering n;
    while (st.step()) {
        ++n.rows;
        const QVariant number = st.columnAsIs(0);
        n.inOrder = number.typeId() == QMetaType::LongLong && number.toLongLong() == n.rows;
        if (!n.inOrder)
            break;
        n.held = n.held && (!condition || st.columnInt64(1) == 1);
    }
    return n;
}

int Database::execute(const QString& sql, const QVariantMap& params)
{
    Statement st(connection(), sql);
    st.bindNamed(params);
    if (st.readOnly()) {
        while (st.step()) {
        }
        return 0;
    }
    return st.execWrite();
}

// ---------------------------------------------------------------- a server's files

namespace {

// A statement on the server's files: $table the table, $named the condition that a row is named ?1.
QString serverFileSql(const Database& database, const char* sql)
{
    if (!database.onServer())
        throw DatabaseError(QStringLiteral("%1: a data folder keeps its files beside its tables").arg(database.name()));
    const Dialect& d = database.connection().dialect();
    return QString::fromLatin1(sql)
        .replace(QLatin1String("$table"), quoted(serverFilesTable))
        .replace(QLatin1String("$named"), d.nameKey(QStringLiteral("name")) + QStringLiteral(" = ") + d.nameKey(QStringLiteral("?1")));
}

}  // namespace

QStringList Database::serverFileNames() const
{
    Statement st(connection(), serverFileSql(*this, "SELECT name FROM $table ORDER BY name"));
    QStringList names;
    while (st.step())
        names << st.columnAsIs(0).toString();
    return names;
}

std::optional<QByteArray> Database::readServerFile(const QString& name) const
{
    Statement st(connection(), serverFileSql(*this, "SELECT content FROM $table WHERE $named"));
    st.bind(1, name);
    if (!st.step())
        return std::nullopt;
    return st.column(0, FieldKind::Blob).toByteArray();
}

void Database::writeServerFile(const QString& name, const QByteArray& content)
{
    Statement st(connection(), serverFileSql(*this, "INSERT INTO $table (name, content) VALUES (?1, ?2) "
                                                    "ON CONFLICT (lower(name)) DO UPDATE SET content = excluded.content"));
    st.bind(1, name);
    st.bind(2, content);
    st.execWrite();
}

void Database::removeServerFile(const QString& name)
{
    Statement st(connection(), serverFileSql(*this, "DELETE FROM $table WHERE $named"));
    st.bind(1, name);
    st.execWrite();
}

// ---------------------------------------------------------------- datasets

void Database::registerDataSet(DataSet* ds) { dataSets_.push_back(ds); }

void Database::unregisterDataSet(DataSet* ds)
{
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}

DataSet* Database::dataSetWithUnsavedWork() const
{
    for (DataSet* ds : dataSets_)
        if (ds->state() == State::Edit || ds->state() == State::Insert || ds->updatesPending())
            return ds;
    return nullptr;
}

void Database::closeDataSets()
{
    const auto sets = dataSets_;
    for (DataSet* ds : sets)
        ds->close();
}

void Database::applyUpdates(const std::vector<DataSet*>& dataSets)
{
    applyUpdatesWith({}, dataSets);
}

void Database::applyUpdatesWith(const std::function<void()>& write, const std::vector<DataSet*>& dataSets,
                                const std::function<void()>& check)
{
    Connection& c = connection();
    if (c.depth() > 0)
        throw DatabaseError(QStringLiteral("%1: Cannot apply cached updates inside an open transaction").arg(name_));
    c.begin();
    try {
        if (write)
            write();
        for (DataSet* ds : dataSets)
            ds->applyUpdates();
        if (check)
            check();
        c.commit();
    } catch (...) {
        try {
            c.rollback();
        } catch (...) {
        }
        throw;
    }
    // Stored now: every log goes before any handler can run, so a retried save writes nothing twice.
    std::vector<DataSet*> changed;
    for (DataSet* ds : dataSets)
        if (ds->forgetUpdates())
            changed.push_back(ds);
    // The re-read runs handlers (calculated fields, lookups, linked details, queries). Their failure
    // does not undo the save, so it is not the save's error: the view is read again when next used.
    for (DataSet* ds : changed) {
        try {
            ds->resync();
        } catch (const std::exception& e) {
            qWarning("%s: re-reading after a save failed: %s", qPrintable(ds->name()), e.what());
        } catch (...) {
            qWarning("%s: re-reading after a save failed", qPrintable(ds->name()));
        }
    }
}

EngineConfig Database::engineConfig() const
{
    return engineConfig_ ? *engineConfig_ : Session::defaultSession().config();
}

void Database::backupTo(const QString& filePath) const
{
    if (server_)
        throw DatabaseError(QStringLiteral("%1: a copy of a server's tables is taken table by table").arg(name_));
    sqlite3* target = nullptr;
    const QByteArray name = QFile::encodeName(filePath);
    int rc = sqlite3_open_v2(name.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", connection().handle(), "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    const QString message = target ? QString::fromUtf8(sqlite3_errmsg(target)) : QStringLiteral("out of memory");
    sqlite3_close(target);
    if (rc != SQLITE_OK) {
        QFile::remove(filePath);
        throw DatabaseError(QStringLiteral("%1: backup to %2 failed: %3").arg(name_, filePath, message));
    }
}

void Database::flushToDisk()
{
    if (connection_)
        connection_->checkpoint();
}

bool Database::trySoleUser() { return connection().trySoleUser(); }
void Database::releaseSoleUser() { if (connection_) connection_->releaseSoleUser(); }
bool Database::holdsSoleUser() const { return connection_ && connection_->holdsSoleUser(); }

void Database::whileDisconnectedAlone(const std::function<void()>& work)
{
    if (!holdsSoleUser() || folder_.isEmpty() || server_)
        throw DatabaseError(QStringLiteral("%1: the data folder is not held alone").arg(name_), DatabaseError::TableLocked);
    const int depth = connection_->soleUserDepth();
    const auto reconnect = [this, depth](LockFile* held) {
        connect(held);
        for (int i = 0; i < depth; ++i)
            if (!trySoleUser())
                throw DatabaseError(QStringLiteral("%1: another copy connected meanwhile").arg(name_),
                                    DatabaseError::TableLocked);
    };
    // The folder's lock, held exclusive as the sole-user lock holds it, passes from the closed connection
    // to the new one: no other copy can connect while the files are closed, nor before the lock is retaken.
    LockFile hold = connection_->takeUsersLock();
    if (!hold.isOpen())
        throw DatabaseError(QStringLiteral("%1: the data folder is not held alone").arg(name_), DatabaseError::TableLocked);
    disconnect();
    try {
        work();
    } catch (...) {
        try {
            reconnect(&hold);
        } catch (...) {
        }
        throw;
    }
    reconnect(&hold);
}

void Database::failWriteStatement(int n, WriteFault fault) { connection().failWriteStatement(n, fault); }

}  // namespace db
