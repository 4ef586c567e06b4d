#include "platform/db/Database.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"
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

QString indexSqlName(const QString& table, const IndexDef& index, int position)
{
    const QString name = index.name.isEmpty() ? QStringLiteral("primary") : index.name;
    return table + QLatin1Char('$') + name + QLatin1Char('$') + QString::number(position);
}

void storeDefinition(Connection& c, const TableDef& def)
{
    Statement st(c, QStringLiteral("INSERT OR REPLACE INTO %1 (name, definition) VALUES (?1, ?2)").arg(quoted(catalogueTable)));
    st.bind(1, def.name);
    st.bind(2, toJson(def));
    st.execWrite();
}

// The statements that create the indexes of `def` (named as tableNameOf() gives it).
QStringList indexStatements(const TableDef& def)
{
    QStringList statements;
    for (int i = 0; i < def.indexes.size(); ++i) {
        const IndexDef& index = def.indexes[i];
        if (index.has(IndexDef::Expression))
            continue;   // recorded for the description only
        QStringList parts;
        for (const QString& fieldName : index.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const FieldDef* f = def.field(fieldName.trimmed());
            if (!f)
                throw DatabaseError(QStringLiteral("Table %1: index field %2 not found").arg(def.name, fieldName));
            QString part = quoted(f->name);
            if (index.has(IndexDef::CaseInsensitive))
                part += QStringLiteral(" COLLATE NOCASE");
            if (index.has(IndexDef::Descending))
                part += QStringLiteral(" DESC");
            parts << part;
        }
        const bool unique = index.has(IndexDef::Primary) || index.has(IndexDef::Unique);
        statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(indexSqlName(def.name, index, i)),
                               quoted(def.name), parts.join(QLatin1String(", ")));
    }
    return statements;
}

void createIndexes(Connection& c, const TableDef& def)
{
    for (const QString& statement : indexStatements(def))
        c.exec(statement);
}

// The statement that creates the table `def` names (as tableNameOf() gives it), without its indexes.
QString createTableSql(const TableDef& def)
{
    if (def.name.isEmpty() || def.fields.isEmpty())
        throw DatabaseError(QStringLiteral("Cannot create a table without a name or fields"));
    QStringList columns;
    for (const FieldDef& f : def.fields) {
        if (f.name.isEmpty())
            throw DatabaseError(QStringLiteral("Table %1: a field has no name").arg(def.name));
        columns << quoted(f.name) + QLatin1Char(' ') + columnTypeName(f.kind);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.name), columns.join(QLatin1String(", ")));
}

// One column of a stored_as_written() check.
struct StoredColumn {
    char kind = 0;
    int size = 0;
};
using StoredSpec = std::vector<StoredColumn>;

StoredSpec parseStoredSpec(const char* text)
{
    StoredSpec spec;
    for (const QByteArray& part : QByteArray(text ? text : "").split(',')) {
        if (part.isEmpty())
            continue;
        StoredColumn c;
        c.kind = part.at(0);
        c.size = part.size() > 1 ? part.mid(1).toInt() : 0;
        spec.push_back(c);
    }
    return spec;
}

// The n digits from s as a number, or -1.
int digits(const unsigned char* s, int n)
{
    int x = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        x = x * 10 + (s[i] - '0');
    }
    return x;
}

// "yyyy-MM-dd", a real day of year 1 or later: a date field reads and writes it unchanged.
bool isIsoDate(const unsigned char* s)
{
    const int year = digits(s, 4), month = digits(s + 5, 2), day = digits(s + 8, 2);
    return s[4] == '-' && s[7] == '-' && year >= 1 && QDate::isValid(year, month, day);
}

// "HH:mm:ss", or "HH:mm:ss.zzz" with milliseconds, which are written only when there are some.
bool isIsoTime(const unsigned char* s, int size)
{
    if ((size != 8 && !(size == 12 && s[8] == '.' && digits(s + 9, 3) > 0)) || s[2] != ':' || s[5] != ':')
        return false;
    const int hour = digits(s, 2), minute = digits(s + 3, 2), second = digits(s + 6, 2);
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

bool storedAsWritten(const StoredColumn& c, sqlite3_value* v)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL)
        return true;
    if (c.kind == 'd' || c.kind == 'h' || c.kind == 'm') {
        if (type != SQLITE_TEXT)
            return false;
        const unsigned char* s = sqlite3_value_text(v);
        const int size = sqlite3_value_bytes(v);
        switch (c.kind) {
        case 'd': return size == 10 && isIsoDate(s);
        case 'h': return isIsoTime(s, size);
        default: return size >= 19 && isIsoDate(s) && s[10] == 'T' && isIsoTime(s + 11, size - 11);
        }
    }
    switch (c.kind) {
    case 's':
        if (type != SQLITE_TEXT)
            return false;
        sqlite3_value_text(v);   // the size below counts UTF-8 bytes
        return c.size <= 0 || sqlite3_value_bytes(v) <= c.size;
    case 'i': return type == SQLITE_INTEGER;
    case 'f': return type == SQLITE_FLOAT && std::fabs(sqlite3_value_double(v)) <= std::numeric_limits<double>::max();
    case 'c': {   // what a copy through a currency field would store: the value on four decimals
        if (type != SQLITE_FLOAT)
            return false;
        const double x = sqlite3_value_double(v);
        return std::fabs(x) < 9.0e14 && money::Scaled(x).toDouble() == x;
    }
    case 'b': return type == SQLITE_INTEGER && (sqlite3_value_int64(v) == 0 || sqlite3_value_int64(v) == 1);
    case 'x': return type == SQLITE_BLOB && sqlite3_value_bytes(v) > 0;
    default: return false;
    }
}

void sqlStoredAsWritten(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1) {
        sqlite3_result_error(context, "stored_as_written: no column letters", -1);
        return;
    }
    // The letters are the same on every row of a statement: parsed once.
    StoredSpec unkept;
    auto* spec = static_cast<StoredSpec*>(sqlite3_get_auxdata(context, 0));
    if (!spec) {
        const char* letters = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        sqlite3_set_auxdata(context, 0, new StoredSpec(parseStoredSpec(letters)),
                            [](void* p) { delete static_cast<StoredSpec*>(p); });
        spec = static_cast<StoredSpec*>(sqlite3_get_auxdata(context, 0));
        if (!spec) {   // not kept (out of memory): this row only
            unkept = parseStoredSpec(letters);
            spec = &unkept;
        }
    }
    if (int(spec->size()) + 1 != argc) {
        sqlite3_result_error(context, "stored_as_written: the letters do not match the values", -1);
        return;
    }
    for (size_t i = 0; i < spec->size(); ++i)
        if (!storedAsWritten((*spec)[i], argv[i + 1])) {
            sqlite3_result_error(context, "stored_as_written: a value is not stored as the layer writes it", -1);
            return;
        }
    sqlite3_result_int(context, 1);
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
    file_ = QDir(dataFolder).filePath(dataFileName());
    readOnly_ = false;
}

void Database::setFile(const QString& filePath, bool readOnly)
{
    if (connected())
        throw DatabaseError(QStringLiteral("%1: Cannot change the file of a connected database").arg(name_));
    file_ = filePath;
    folder_.clear();   // not a data folder: no other copy shares it, so no lock files
    readOnly_ = readOnly;
}

QString Database::catalogueTableName() { return catalogueTable; }

void Database::connect() { connect(nullptr); }

void Database::connect(LockFile* heldAlone)
{
    if (connected())
        return;
    if (file_.isEmpty())
        throw DatabaseError(QStringLiteral("%1: No data folder set").arg(name_));
    if (!folder_.isEmpty() && !readOnly_)
        finishFileSwap(folder_);   // a restore whose copy died halfway through replacing the files
    connection_ = std::make_unique<Connection>(file_, readOnly_, folder_, engineConfig(), heldAlone);
    sqlite3_create_function_v2(connection_->handle(), storedAsWrittenFunction().toUtf8().constData(), -1,
                               SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                               sqlStoredAsWritten, nullptr, nullptr, nullptr);
    if (!readOnly_)
        connection_->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY COLLATE NOCASE, definition TEXT)")
                              .arg(quoted(catalogueTable)));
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

QStringList Database::tableNames() const
{
    Statement st(connection(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                              "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' AND name <> ?1 ORDER BY name"));
    st.bind(1, catalogueTable);
    QStringList names;
    while (st.step())
        names << readColumnAsIs(st.handle(), 0).toString();
    return names;
}

bool Database::tableExists(const QString& table) const
{
    Statement st(connection(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    st.bind(1, tableNameOf(table));
    const QString name = tableNameOf(table);
    return name.compare(catalogueTable, Qt::CaseInsensitive) != 0 && st.step();
}

void Database::createTable(const TableDef& input)
{
    Connection& c = connection();
    TableDef def = input;
    def.name = tableNameOf(def.name);
    const QString sql = createTableSql(def);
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
    {
        Statement st(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        st.bind(1, def.name);
        if (!st.step() || readColumnAsIs(st.handle(), 0).toString() != createTableSql(def))
            return false;
    }
    {
        // What a copy would leave behind anyway: pages the engine cannot read whole.
        Statement check(c, QStringLiteral("SELECT quick_check FROM pragma_quick_check(?1)"));
        check.bind(1, def.name);
        if (!check.step() || readColumnAsIs(check.handle(), 0).toString() != QLatin1String("ok") || check.step())
            return false;
    }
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
    QString tableSql;
    QStringList indexSql;
    {
        Statement st(c, QStringLiteral("SELECT type, sql FROM sqlite_master WHERE tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL"));
        st.bind(1, def.name);
        while (st.step()) {
            const QString sql = readColumnAsIs(st.handle(), 1).toString();
            if (readColumnAsIs(st.handle(), 0).toString() == QLatin1String("table"))
                tableSql = sql;
            else
                indexSql << sql;
        }
    }
    QStringList expected = indexStatements(def);
    expected.sort();
    indexSql.sort();
    if (tableSql != createTableSql(def) || indexSql != expected)
        return false;
    TableDef described = record;
    described.name = def.name;
    Statement st(c, QStringLiteral("SELECT definition FROM %1 WHERE name = ?1").arg(quoted(catalogueTable)));
    st.bind(1, def.name);
    return st.step() && readColumnAsIs(st.handle(), 0).toString() == toJson(described);
}

void Database::dropTable(const QString& table)
{
    const QString name = tableNameOf(table);
    if (!tableExists(name))
        throw DatabaseError(QStringLiteral("Table %1 does not exist").arg(name));
    Transaction tx(*this);
    connection().exec(QStringLiteral("DROP TABLE %1").arg(quoted(name)));
    Statement st(connection(), QStringLiteral("DELETE FROM %1 WHERE name = ?1").arg(quoted(catalogueTable)));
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
        Statement st(c, QStringLiteral("DELETE FROM %1 WHERE name = ?1").arg(quoted(catalogueTable)));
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
        Statement st(connection(), QStringLiteral("SELECT definition FROM %1 WHERE name = ?1").arg(quoted(catalogueTable)));
        st.bind(1, name);
        if (st.step())
            return fromJson(readColumnAsIs(st.handle(), 0).toString());
    }
    // A table made outside the layer: its columns' declared types tell the kinds.
    TableDef def;
    {
        Statement st(connection(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
        st.bind(1, name);
        def.name = st.step() ? readColumnAsIs(st.handle(), 0).toString() : name;
    }
    Statement info(connection(), QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    info.bind(1, def.name);
    while (info.step()) {
        const QString column = readColumnAsIs(info.handle(), 0).toString();
        const QString type = readColumnAsIs(info.handle(), 1).toString();
        def.fields.append(FieldDef{column, kindOfColumnType(type).value_or(FieldKind::String),
                                   kindOfColumnType(type) ? 0 : 255, false});
    }
    return def;
}

QStringList Database::catalogueNames() const
{
    Statement st(connection(), QStringLiteral("SELECT name FROM %1 ORDER BY name").arg(quoted(catalogueTable)));
    QStringList names;
    while (st.step())
        names << readColumnAsIs(st.handle(), 0).toString();
    return names;
}

QStringList Database::columnNames(const QString& table) const
{
    Statement st(connection(), QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
    st.bind(1, tableNameOf(table));
    QStringList names;
    while (st.step())
        names << readColumnAsIs(st.handle(), 0).toString();
    return names;
}

std::optional<TableDef> Database::catalogueEntry(const QString& table) const
{
    Statement st(connection(), QStringLiteral("SELECT definition FROM %1 WHERE name = ?1").arg(quoted(catalogueTable)));
    st.bind(1, tableNameOf(table));
    if (!st.step())
        return std::nullopt;
    return fromJson(readColumnAsIs(st.handle(), 0).toString());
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
    QStringList indexes;
    {
        Statement list(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL"));
        list.bind(1, tableNameOf(table));
        while (list.step())
            indexes << readColumnAsIs(list.handle(), 0).toString();
    }
    for (const QString& index : indexes)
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
    sqlite3_stmt* h = st.handle();
    const bool condition = sqlite3_column_count(h) > 1;
    Numbering n;
    while (st.step()) {
        ++n.rows;
        n.inOrder = sqlite3_column_type(h, 0) == SQLITE_INTEGER && sqlite3_column_int64(h, 0) == n.rows;
        if (!n.inOrder)
            break;
        n.held = n.held && (!condition || sqlite3_column_int64(h, 1) == 1);
    }
    return n;
}

int Database::execute(const QString& sql, const QVariantMap& params)
{
    Statement st(connection(), sql);
    st.bindNamed(params);
    if (sqlite3_stmt_readonly(st.handle())) {
        while (st.step()) {
        }
        return 0;
    }
    return st.execWrite();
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
    if (connection_ && !readOnly_ && connection_->depth() == 0)
        connection_->exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

bool Database::trySoleUser() { return connection().trySoleUser(); }
void Database::releaseSoleUser() { if (connection_) connection_->releaseSoleUser(); }
bool Database::holdsSoleUser() const { return connection_ && connection_->holdsSoleUser(); }

void Database::whileDisconnectedAlone(const std::function<void()>& work)
{
    if (!holdsSoleUser() || folder_.isEmpty())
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
