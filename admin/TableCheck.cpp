#include "admin/TableCheck.h"

#include "data/EZDataInstall.h"
#include "data/TableScript.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/lang/Translator.h"

#include <QFile>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cmath>
#include <optional>
#include <sqlite3.h>

namespace {

using Rows = std::vector<QStringList>;

// One raw SQLite connection, for the checks SQLite alone answers and for the result file.
class SqliteFile {
public:
    SqliteFile(const QString& path, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle_, flags, nullptr) != SQLITE_OK) {
            const QString message = handle_ ? QString::fromUtf8(sqlite3_errmsg(handle_)) : QStringLiteral("out of memory");
            sqlite3_close(handle_);
            handle_ = nullptr;
            throw db::DatabaseError(QStringLiteral("Cannot open %1: %2").arg(path, message));
        }
        sqlite3_busy_timeout(handle_, 5000);
    }
    ~SqliteFile() { sqlite3_close(handle_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Every row of a statement, each column as text (null as empty); `values` bound in order.
    Rows rows(const QString& sql, const QVariantList& values = {}) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            fail();
        const auto finalize = qScopeGuard([st] { sqlite3_finalize(st); });
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values.at(i);
            if (v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        Rows result;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            result.push_back(row);
        }
        if (rc != SQLITE_DONE)
            fail();
        return result;
    }
    void exec(const QString& sql, const QVariantList& values = {}) { rows(sql, values); }
    // The last error was damage to the file (a page or a record the engine cannot read).
    bool lastErrorIsDamage() const { return (sqlite3_extended_errcode(handle_) & 0xff) == SQLITE_CORRUPT; }

private:
    [[noreturn]] void fail() const { throw db::DatabaseError(QString::fromUtf8(sqlite3_errmsg(handle_))); }
    sqlite3* handle_ = nullptr;
};


QString phaseName(CheckPhase phase)
{
    switch (phase) {
    case CheckPhase::Header: return QStringLiteral("Header");
    case CheckPhase::Index: return QStringLiteral("Index");
    case CheckPhase::Data: return QStringLiteral("Data");
    case CheckPhase::Integrity: return QStringLiteral("Integrity");
    }
    return {};
}

QString indexCaption(const db::IndexDef& index) { return index.name.isEmpty() ? QStringLiteral("primary") : index.name; }

QStringList indexFields(const db::IndexDef& index)
{
    QStringList fields;
    for (const QString& f : index.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields << f.trimmed();
    return fields;
}

struct ActualIndex {
    QString name;
    bool unique = false;
    QStringList columns;        // lower case
    QList<bool> descending;
    QList<bool> noCase;
};

bool matches(const ActualIndex& actual, const db::IndexDef& index)
{
    const QStringList fields = indexFields(index);
    const bool unique = index.has(db::IndexDef::Primary) || index.has(db::IndexDef::Unique);
    if (actual.unique != unique || actual.columns.size() != fields.size())
        return false;
    for (int i = 0; i < fields.size(); ++i)
        if (actual.columns[i] != fields[i].toLower() || actual.descending[i] != index.has(db::IndexDef::Descending) ||
            actual.noCase[i] != index.has(db::IndexDef::CaseInsensitive))
            return false;
    return true;
}

// An integer field changed into another integer class (an autoincrement made from a long integer
// once its records were in) keeps the column it was created with.
bool sameColumnType(const QString& declared, db::FieldKind kind)
{
    if (declared.compare(db::columnTypeName(kind), Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<db::FieldKind> columnKind = db::kindOfColumnType(declared);
    return columnKind && db::isIntegerKind(*columnKind) && db::isIntegerKind(kind);
}

// The columns of the table's primary index, as far as the table has them.
QStringList primaryKeyColumns(const db::TableDef& def, const QStringList& columns)
{
    QStringList key;
    for (const db::IndexDef& index : def.indexes) {
        if (index.has(db::IndexDef::Expression) || !index.has(db::IndexDef::Primary))
            continue;
        for (const QString& field : indexFields(index)) {
            if (!columns.contains(field, Qt::CaseInsensitive))
                break;
            key << field;
        }
        break;
    }
    return key;
}

// A record left out of a rebuilt table, for KEYVIOL or PROBLEMS.
struct LeftOut {
    int number = 0;        // its place in the table's order
    QVariantMap values;    // its fields, or of a damaged record its key as far as that reads
    QString message;
};

QString recordText(QVariantMap values)
{
    // JSON has no infinity: a damaged number is kept as the text it reads as.
    for (QVariant& value : values)
        if (value.typeId() == QMetaType::Double && !std::isfinite(value.toDouble()))
            value = QString::number(value.toDouble());
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Compact));
}

// The installer's status texts and pauses during a rebuild go to the rebuild line.
class RebuildProgress final : public data::SilentInstallProgress {
public:
    explicit RebuildProgress(const TableCheckEvents& events) : events_(events) {}
    void setStatus(const QString& text) override
    {
        if (events_.rebuildProgress)
            events_.rebuildProgress(text, 0);
    }

private:
    const TableCheckEvents& events_;
};

}  // namespace

// What the checks read of the stored tables, per store: a data folder's file through a read-only
// connection of its own, with the engine's own checks; a server's tables through the layer, whose
// record of each table (its columns, its indexes by name, its validity checks) is the reference.
class TableReader {
public:
    virtual ~TableReader() = default;
    // Every row of a statement ("?N" parameters, `values` bound in order), each column as text, null as empty.
    virtual Rows rows(const QString& sql, const QVariantList& values = {}) const = 0;
    // The last error was damage to the file (a page or a record the engine cannot read).
    virtual bool lastErrorIsDamage() const { return false; }
    // The table read past its indexes, through which a damaged or duplicate row may not show.
    virtual QString unindexed(const QString& sqlName) const = 0;
    virtual QString noCase(const QString& column) const = 0;
    // The table's columns, lower-case name and declared type; none when the table is missing.
    virtual QHash<QString, QString> columns(const QString& table) const = 0;
    // Whether the declared index at `position` of the record's indexes stands as declared.
    virtual bool indexStands(const db::TableDef& def, int position) const = 0;
    // The data phase: what is wrong with the stored rows, each message with whether it is the index's.
    virtual QList<std::pair<bool, QString>> dataFindings(const db::TableDef& def) const = 0;
};

namespace {

// The database read-only: verifying must never write into the file it checks.
struct FileReader final : TableReader {
    explicit FileReader(const QString& path) : file(path, SQLITE_OPEN_READONLY) {}

    Rows rows(const QString& sql, const QVariantList& values) const override { return file.rows(sql, values); }
    bool lastErrorIsDamage() const override { return file.lastErrorIsDamage(); }
    QString unindexed(const QString& sqlName) const override { return sqlName + QStringLiteral(" NOT INDEXED"); }
    QString noCase(const QString& column) const override { return column + QStringLiteral(" COLLATE NOCASE"); }
    QHash<QString, QString> columns(const QString& table) const override
    {
        QHash<QString, QString> columns;
        for (const QStringList& row : file.rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"), {table}))
            columns.insert(row[0].toLower(), row[1]);
        return columns;
    }
    bool indexStands(const db::TableDef& def, int position) const override
    {
        for (const QStringList& row : file.rows(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?1)"), {def.name})) {
            ActualIndex index{row[0], row[1] == QLatin1String("1"), {}, {}, {}};
            for (const QStringList& part : file.rows(QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?1) "
                                                                    "WHERE key = 1 ORDER BY seqno"),
                                                     {index.name})) {
                index.columns << part[0].toLower();
                index.descending << (part[1] == QLatin1String("1"));
                index.noCase << (part[2].compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0);
            }
            if (matches(index, def.indexes[position]))
                return true;
        }
        return false;
    }
    // SQLite's own check of the table and its indexes.
    QList<std::pair<bool, QString>> dataFindings(const db::TableDef& def) const override
    {
        QList<std::pair<bool, QString>> found;
        try {
            for (const QStringList& row : file.rows(QStringLiteral("PRAGMA integrity_check(%1)").arg(db::quoted(def.name))))
                if (row.value(0) != QLatin1String("ok"))
                    found.append({row.value(0).contains(QLatin1String(" index ")), row.value(0)});
        } catch (const db::DatabaseError& error) {
            found.append({false, error.message()});
        }
        return found;
    }

    SqliteFile file;
};

// A server keeps its pages whole itself; what is checked is what the layer declared of each table.
struct ServerReader final : TableReader {
    explicit ServerReader(db::Database& database) : database(database) {}

    Rows rows(const QString& sql, const QVariantList& values) const override
    {
        // The layer names its parameters: "?N" becomes ":vN".
        static const QRegularExpression numbered(QStringLiteral("\\?(\\d+)"));
        db::Query q(QStringLiteral("TableCheck"));
        q.setDatabase(&database);
        q.setSql(QString(sql).replace(numbered, QStringLiteral(":v\\1")));
        for (int i = 0; i < values.size(); ++i)
            q.setParam(QStringLiteral("v%1").arg(i + 1), values.at(i));
        q.open();
        Rows result;
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (const db::Field* f : q.fields())
                row << (f->isNull() ? QString() : f->asString());
            result.push_back(row);
        }
        return result;
    }
    QString unindexed(const QString& sqlName) const override { return sqlName; }
    QString noCase(const QString& column) const override { return QStringLiteral("lower(%1)").arg(column); }
    QHash<QString, QString> columns(const QString& table) const override
    {
        QHash<QString, QString> columns;
        for (const auto& [name, type] : database.storedColumns(table))
            columns.insert(name.toLower(), type);
        return columns;
    }
    // An index stands when one of its name (its table, name and place in the record) is on the table,
    // unique as declared, and usable: a build that failed leaves an index the server does not use.
    bool indexStands(const db::TableDef& def, int position) const override
    {
        const db::IndexDef& index = def.indexes[position];
        const bool unique = index.has(db::IndexDef::Primary) || index.has(db::IndexDef::Unique);
        return !rows(QStringLiteral("SELECT 1 FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                    "JOIN pg_class r ON r.oid = i.indrelid JOIN pg_namespace n ON n.oid = r.relnamespace "
                                    "WHERE n.nspname = current_schema() AND r.relname = lower(?1) AND c.relname = lower(?2) "
                                    "AND i.indisunique = ?3 AND i.indisvalid AND i.indisready"),
                     {def.name, db::Dialect::indexName(def.name, index, position), unique})
                    .empty();
    }
    // The validity the layer enforces at post: required fields filled, values within their limits.
    QList<std::pair<bool, QString>> dataFindings(const db::TableDef& def) const override
    {
        QList<std::pair<bool, QString>> found;
        const QHash<QString, QString> stored = columns(def.name);
        const auto breaks = [&](const QString& field, const QString& condition, const QVariantList& values) {
            if (!stored.contains(field.toLower()))
                return;   // a header finding already
            try {
                if (rows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(db::quoted(def.name), condition), values).empty())
                    return;
                found.append({false, lang::format(LANG_KEY("FieldBreaksCheck"), field)});
            } catch (const db::DatabaseError& error) {
                found.append({false, error.message()});
            }
        };
        for (const db::FieldDef& f : def.fields)
            if (f.required)
                breaks(f.name, db::quoted(f.name) + QStringLiteral(" IS NULL"), {});
        for (const db::ValidityCheck& check : def.checks) {
            const QString column = db::quoted(check.field);
            QStringList broken;
            QVariantList values;
            if (check.required)
                broken << column + QStringLiteral(" IS NULL");
            for (const auto& [limit, comparison] : {std::pair{&check.minimum, "<"}, std::pair{&check.maximum, ">"}})
                if (!limit->isNull()) {
                    values << *limit;
                    broken << QStringLiteral("%1 %2 ?%3").arg(column, QLatin1String(comparison)).arg(values.size());
                }
            if (!broken.isEmpty())
                breaks(check.field, broken.join(QLatin1String(" OR ")), values);
        }
        return found;
    }

    db::Database& database;
};

}  // namespace

struct TableCheck::ResultFile : SqliteFile {
    explicit ResultFile(const QString& file) : SqliteFile(madeFolder(file), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {}
    static const QString& madeFolder(const QString& file)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        return file;
    }

    void makeErrorTable(const QString& name)
    {
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"TableName\" TEXT, \"Phase\" TEXT, \"Message\" TEXT)")
                 .arg(db::quoted(name)));
    }
    void makeRecordTable(const QString& name)
    {
        exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"TableName\" TEXT, \"RecordNo\" INTEGER, \"Record\" TEXT, "
                            "\"Message\" TEXT)")
                 .arg(db::quoted(name)));
    }
};

TableCheck::TableCheck(db::Database& database, const QString& definitionFile) : database_(database)
{
    QFile script(definitionFile);
    if (script.open(QIODevice::ReadOnly)) {
        data::TableScriptParser parser;
        parser.onEndTable = [this](const data::ScriptBlock& block) { scriptNames_ << block.fileName; };
        try {
            for (const QString& line : data::scriptLines(script.readAll()))
                parser.feed(line);
        } catch (const data::InstallError&) {
            // The names read so far still serve; the rest are listed by the catalogue's spelling.
        }
    }
    if (database_.onServer())
        reader_ = std::make_unique<ServerReader>(database_);
    else
        reader_ = std::make_unique<FileReader>(database_.filePath());
}

TableCheck::~TableCheck() = default;

QString TableCheck::checkFileOf(const db::Database& database)
{
    // A server's results are the desk's own: among the user's program data, one file per database.
    if (database.onServer()) {
        const QByteArray store = QCryptographicHash::hash(database.path().toUtf8(), QCryptographicHash::Sha1).toHex();
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .filePath(QStringLiteral("checks/%1.check").arg(QString::fromLatin1(store)));
    }
    return database.filePath() + QStringLiteral(".check");
}

QStringList TableCheck::tables() const
{
    QStringList names;
    for (const QString& name : database_.catalogueNames()) {
        QString listed = name + QStringLiteral(".db");
        for (const QString& spelled : scriptNames_)
            if (db::Database::tableNameOf(spelled).compare(name, Qt::CaseInsensitive) == 0)
                listed = spelled;
        names << listed;
    }
    return names;
}

QString TableCheck::tableNameOf(const QString& table) const
{
    const std::optional<db::TableDef> def = database_.catalogueEntry(table);
    if (!def)
        throw db::DatabaseError(QStringLiteral("Table %1 is not in the catalogue").arg(table));
    return def->name;
}

TableStats TableCheck::stats(const QString& table) const
{
    TableStats stats;
    const std::optional<db::TableDef> def = database_.catalogueEntry(table);
    if (!def)
        return stats;
    stats.fields = int(def->fields.size());
    for (const db::FieldDef& f : def->fields)
        stats.recordSize += f.size;
    try {
        stats.records = reader_->rows(QStringLiteral("SELECT count(*) FROM %1").arg(reader_->unindexed(db::quoted(def->name)))).front().front().toLongLong();
    } catch (const db::DatabaseError&) {
        // A missing or unreadable table shows 0 records; verifying tells why.
    }
    return stats;
}

QList<TableFinding> TableCheck::verify(const QString& table, const QString& errorTable, bool append,
                                       const TableCheckEvents& events)
{
    const auto progress = [&events](CheckPhase phase, int percent, int index = 0, int count = 0) {
        if (events.verifyProgress)
            events.verifyProgress(phase, percent, index, count);
    };
    const std::optional<db::TableDef> def = database_.catalogueEntry(table);
    if (!def)
        throw db::DatabaseError(QStringLiteral("Table %1 is not in the catalogue").arg(table));
    const QString sqlName = db::quoted(def->name);
    QList<TableFinding> findings;
    const auto find = [&](CheckPhase phase, const QString& message) { findings.append({table, phaseName(phase), message, false}); };

    // Header: the table's columns against its record.
    progress(CheckPhase::Header, 0);
    const QHash<QString, QString> columns = reader_->columns(def->name);   // lower-case name -> declared type
    const bool exists = !columns.isEmpty();
    if (!exists) {
        find(CheckPhase::Header, lang::text(LANG_KEY("TableMissing")));
    } else {
        for (const db::FieldDef& f : def->fields) {
            const auto it = columns.constFind(f.name.toLower());
            if (it == columns.constEnd())
                find(CheckPhase::Header, lang::format(LANG_KEY("FieldMissing"), f.name));
            else if (!sameColumnType(it.value(), f.kind))
                find(CheckPhase::Header, lang::format(LANG_KEY("FieldOtherType"), f.name));
        }
        for (auto it = columns.constBegin(); it != columns.constEnd(); ++it)
            if (!def->field(it.key()))
                find(CheckPhase::Header, lang::format(LANG_KEY("FieldNotDefined"), it.key()));
    }
    progress(CheckPhase::Header, 100);

    // Index: each declared index present with its fields.
    QList<int> declared;   // places in the record's indexes
    for (int i = 0; i < def->indexes.size(); ++i)
        if (!def->indexes[i].has(db::IndexDef::Expression))
            declared << i;
    progress(CheckPhase::Index, 0, 0, int(declared.size()));
    for (int i = 0; exists && i < declared.size(); ++i) {
        if (!reader_->indexStands(*def, declared[i])) {
            find(CheckPhase::Index, lang::format(LANG_KEY("IndexDiffers"), indexCaption(def->indexes[declared[i]])));
            findings.back().indexDefinition = true;
        }
        progress(CheckPhase::Index, 100 * (i + 1) / int(declared.size()), i + 1, int(declared.size()));
    }

    // Data: the store's own check of the rows; what it says of an index is an index finding.
    progress(CheckPhase::Data, 0);
    if (exists)
        for (const auto& [ofIndex, message] : reader_->dataFindings(*def))
            find(ofIndex ? CheckPhase::Index : CheckPhase::Data, message);
    progress(CheckPhase::Data, 100);

    // Integrity: no two rows share a unique key. Read past the indexes, through which a duplicate cannot show.
    progress(CheckPhase::Integrity, 0);
    QList<db::IndexDef> unique;
    for (const int i : declared)
        if (def->indexes[i].has(db::IndexDef::Primary) || def->indexes[i].has(db::IndexDef::Unique))
            unique << def->indexes[i];
    for (int i = 0; exists && i < unique.size(); ++i) {
        QStringList group, notNull;
        bool complete = true;
        for (const QString& field : indexFields(unique[i])) {
            complete = complete && columns.contains(field.toLower());
            QString column = db::quoted(field);
            notNull << column + QStringLiteral(" IS NOT NULL");
            if (unique[i].has(db::IndexDef::CaseInsensitive))
                column = reader_->noCase(column);
            group << column;
        }
        if (!complete)
            continue;   // a header finding already; the rebuild judges the keys
        try {
            const Rows shared = reader_->rows(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 GROUP BY %3 HAVING count(*) > 1")
                                                  .arg(reader_->unindexed(sqlName), notNull.join(QLatin1String(" AND ")), group.join(QLatin1String(", "))));
            for (size_t k = 0; k < shared.size(); ++k)
                find(CheckPhase::Integrity, lang::format(LANG_KEY("KeyShared"), indexCaption(unique[i])));
        } catch (const db::DatabaseError& error) {
            find(CheckPhase::Integrity, error.message());
        }
        progress(CheckPhase::Integrity, 100 * (i + 1) / int(unique.size()));
    }
    progress(CheckPhase::Integrity, 100);

    record(errorTable, append, findings);
    return findings;
}

QList<TableFinding> TableCheck::verifyWholeFile(const QString& errorTable, bool append)
{
    QList<TableFinding> findings;
    if (database_.onServer())
        return findings;   // the server keeps its own pages
    const QString name = QFileInfo(database_.filePath()).fileName();
    try {
        for (const QStringList& row : reader_->rows(QStringLiteral("PRAGMA integrity_check")))
            if (row.value(0) != QLatin1String("ok"))
                findings.append({name, QStringLiteral("File"), row.value(0), false});
    } catch (const db::DatabaseError& error) {
        findings.append({name, QStringLiteral("File"), error.message(), false});
    }
    record(errorTable, append, findings);
    return findings;
}

void TableCheck::record(const QString& errorTable, bool append, const QList<TableFinding>& findings)
{
    if (findings.isEmpty())
        return;   // a sound table leaves the error table as it was
    if (!results_)
        results_ = std::make_unique<ResultFile>(checkFileOf(database_));
    results_->makeErrorTable(errorTable);
    results_->exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if (!append)
            results_->exec(QStringLiteral("DELETE FROM %1").arg(db::quoted(errorTable)));
        for (const TableFinding& f : findings)
            results_->exec(QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3)").arg(db::quoted(errorTable)),
                           {f.table, f.phase, f.message});
        results_->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        results_->exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

int TableCheck::verifyAndRebuild(const QString& table, bool append, const TableCheckEvents& events)
{
    const auto say = [&events](const QString& message, UtilityPhase phase) {
        if (events.verReb)
            events.verReb(message, phase);
    };
    say(lang::text(LANG_KEY("Verifying")) + table, UtilityPhase::Verify);
    const QList<TableFinding> findings = verify(table, QString::fromLatin1(rebuildErrorTable), append, events);
    say(lang::text(LANG_KEY("VerifyingStatus")) + QString::number(findings.size()), UtilityPhase::Verify);
    if (!findings.isEmpty())
        repair(table, findings, events);
    return int(findings.size());
}

// One reading of the whole table, every value's content touched as the copy reads it, tells whether any
// record is damaged; only then is each record read on its own. Errors other than damage go on up.
std::vector<TableCheck::DamagedRecord> TableCheck::damagedRecords(const db::TableDef& def) const
{
    const QStringList columns = database_.columnNames(def.name);
    QStringList touched;
    for (const db::FieldDef& f : def.fields)
        if (columns.contains(f.name, Qt::CaseInsensitive))
            touched << QStringLiteral("length(CAST(%1 AS BLOB)) < 0").arg(db::quoted(f.name));
    if (touched.isEmpty())
        return {};
    const QString table = db::quoted(def.name) + QStringLiteral(" NOT INDEXED");
    const QString anyValue = touched.join(QLatin1String(" OR "));
    // The rows of a reading, or none with `damage` set when the reading meets damage.
    QString damage;
    const auto read = [&](const QString& sql, const QVariantList& values = {}) -> std::optional<Rows> {
        try {
            return reader_->rows(sql, values);
        } catch (const db::DatabaseError& error) {
            if (!reader_->lastErrorIsDamage())
                throw;
            damage = error.message();
            return std::nullopt;
        }
    };
    if (read(QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(table, anyValue)))
        return {};

    // The records in the copy's order when their keys read, else in the order of their row numbers.
    const QStringList keyFields = primaryKeyColumns(def, columns);
    QStringList key;
    for (const QString& field : keyFields)
        key << db::quoted(field);
    std::optional<Rows> ids = read(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(table, (key + QStringList{"rowid"}).join(QLatin1String(", "))));
    if (!ids)
        ids = reader_->rows(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(table));

    std::vector<DamagedRecord> damaged;
    for (size_t i = 0; i < ids->size(); ++i) {
        const qint64 id = ids->at(i).front().toLongLong();
        if (read(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1 AND (%2)").arg(table, anyValue), {id}))
            continue;
        DamagedRecord record{id, int(i) + 1, {}, damage};
        const std::optional<Rows> keyValues =
            key.isEmpty() ? std::nullopt : read(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(key.join(QLatin1String(", ")), table), {id});
        if (keyValues && !keyValues->empty())
            for (qsizetype k = 0; k < keyFields.size(); ++k)
                record.key.insert(keyFields.at(k), keyValues->front().at(k));
        damaged.push_back(record);
    }
    return damaged;
}

void TableCheck::repair(const QString& table, const QList<TableFinding>& findings, const TableCheckEvents& events)
{
    const auto say = [&events](const QString& message) {
        if (events.verReb)
            events.verReb(message, UtilityPhase::Rebuild);
    };
    const auto rebuildLine = [&events](const QString& text, int percent) {
        if (events.rebuildProgress)
            events.rebuildProgress(text, percent);
    };
    const db::TableDef def = *database_.catalogueEntry(table);
    const QString sqlName = db::quoted(def.name);
    say(lang::text(LANG_KEY("RebuildingTable")) + table);
    rebuildLine(table, 0);

    const bool indexesOnly = std::all_of(findings.begin(), findings.end(),
                                         [](const TableFinding& f) { return f.phase == QLatin1String("Index"); });
    if (indexesOnly) {
        // Only the indexes are wrong: made again from the catalogue when a definition differs, else
        // filled again from their table.
        const bool definitionDiffers =
            std::any_of(findings.begin(), findings.end(), [](const TableFinding& f) { return f.indexDefinition; });
        if (definitionDiffers)
            database_.rebuildIndexes(def.name);
        else
            database_.execute((database_.onServer() ? QStringLiteral("REINDEX TABLE %1") : QStringLiteral("REINDEX %1")).arg(sqlName));
        rebuildLine({}, 100);
        say(lang::format(LANG_KEY("IndexesRebuilt"), table));
        return;
    }

    // Damaged records are found before the rebuild, and left out of it unread: once the engine meets
    // damage in a write transaction it takes no further write in it.
    const std::vector<DamagedRecord> damaged = database_.tableExists(def.name) && !database_.onServer() ? damagedRecords(def) : std::vector<DamagedRecord>{};
    // The copy numbers the records it reads; the damaged ones held their places before it.
    const auto placeInTable = [&damaged](int number) {
        for (const DamagedRecord& d : damaged)
            if (d.number <= number)
                ++number;
        return number;
    };
    using Rejected = data::TEZDataInstall::RejectedRecord;
    QList<LeftOut> keyViolations, problems;
    for (const DamagedRecord& d : damaged)
        problems.append({d.number, d.key, d.message});
    qint64 kept = 0;
    {
        db::Transaction transaction(database_);
        // The old table is read past its indexes, which may be the damaged part.
        if (database_.tableExists(def.name))
            database_.dropIndexes(def.name);
        for (const DamagedRecord& d : damaged)
            database_.execute(QStringLiteral("DELETE FROM %1 WHERE rowid = :id").arg(sqlName), {{QStringLiteral("id"), d.id}});
        RebuildProgress progress(events);
        data::TEZDataInstall installer(&progress);
        installer.setDatabase(&database_);
        installer.onRejectedRecord = [&](const Rejected& rejected) {
            (rejected.reason == Rejected::Reason::KeyViolation ? keyViolations : problems)
                .append({placeInTable(rejected.number), rejected.values, rejected.message});
        };
        installer.rebuildTable(table, def);
        db::Query count(QStringLiteral("TableCheckCount"));
        count.setDatabase(&database_);
        count.setSql(QStringLiteral("SELECT count(*) FROM %1").arg(sqlName));
        count.open();
        kept = count.fields()[0]->asInteger();
        // The records left out are kept before the rebuild stands, so that nothing readable is lost.
        if (!results_)
            results_ = std::make_unique<ResultFile>(checkFileOf(database_));
        results_->exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            for (auto [resultTable, records] : {std::pair{keyViolationTable, &keyViolations}, std::pair{problemTable, &problems}}) {
                const QString name = QString::fromLatin1(resultTable);
                results_->makeRecordTable(name);
                results_->exec(QStringLiteral("DELETE FROM %1 WHERE \"TableName\" = ?1").arg(db::quoted(name)), {table});
                std::sort(records->begin(), records->end(), [](const LeftOut& a, const LeftOut& b) { return a.number < b.number; });
                for (const LeftOut& r : std::as_const(*records))
                    results_->exec(QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3, ?4)").arg(db::quoted(name)),
                                   {table, r.number, recordText(r.values), r.message});
            }
            results_->exec(QStringLiteral("COMMIT"));
        } catch (...) {
            results_->exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        transaction.commit();
    }
    rebuildLine({}, 100);
    say(lang::format(LANG_KEY("TableRebuilt"), table));
    say(lang::format(LANG_KEY("RebuiltRecords"), QString::number(kept)));
    if (!keyViolations.isEmpty())
        say(lang::format(LANG_KEY("KeyViolRecords"), QString::number(keyViolations.size())));
    if (!problems.isEmpty())
        say(lang::format(LANG_KEY("ProblemRecords"), QString::number(problems.size())));
}

void TableCheck::removeErrorTable(const QString& errorTable)
{
    if (!QFileInfo::exists(checkFileOf(database_)))
        return;
    if (!results_)
        results_ = std::make_unique<ResultFile>(checkFileOf(database_));
    results_->exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoted(errorTable)));
}

QStringList TableCheck::resultRows(const QString& resultTable) const
{
    QStringList rows;
    if (!QFileInfo::exists(checkFileOf(database_)))
        return rows;
    const SqliteFile file(checkFileOf(database_), SQLITE_OPEN_READONLY);
    if (file.rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?1"), {resultTable}).empty())
        return rows;
    for (const QStringList& row : file.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoted(resultTable))))
        rows << row.join(QLatin1Char('|'));
    return rows;
}
