#include "data/EZDataInstall.h"

#include "data/ValidityBytes.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlValue.h"
#include "platform/db/Table.h"
#include "platform/money/Scaled.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace data {
namespace {

// The value of an old record's field as it goes into the rebuilt field `to`, by the old field's class.
// Dates, times and date-times go over as one date-time, so a field may move between these classes: a
// date at midnight, a time on the base date. A Boolean reads "True" or "False" in a text field.
QVariant copyValue(const db::Field& from, const db::Field& to)
{
    using K = db::FieldKind;
    static const QDate baseDate(1899, 12, 30);
    const bool toDateTimeClass = db::isTemporalKind(to.kind());
    switch (from.kind()) {
    case K::String: return from.asString();
    case K::SmallInt:
    case K::Integer:
    case K::Word:
    case K::AutoInc: return from.asInteger();
    case K::Boolean:
        if (db::isTextKind(to.kind()))
            return from.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
        return from.asBoolean();
    case K::Float: return from.asFloat();
    case K::Currency: return money::Scaled(from.asFloat()).toDouble();   // four decimals
    case K::Date: return toDateTimeClass ? QVariant(QDateTime(from.asDate(), QTime(0, 0))) : QVariant(from.asDate());
    case K::Time: return toDateTimeClass ? QVariant(QDateTime(baseDate, from.asTime())) : QVariant(from.asTime());
    case K::DateTime: return from.asDateTime();
    default: return from.value();
    }
}

void declareFields(db::Table& table, const db::TableDef& def)
{
    for (const db::FieldDef& f : def.fields)
        table.addField(f.name, f.kind, f.size);
}

// An autoincrement field is created as a long integer, so the copied records keep their numbers,
// and turned into autoincrement once they are in.
db::TableDef withPlainIntegers(db::TableDef def, QStringList& autoIncFields)
{
    for (db::FieldDef& f : def.fields)
        if (f.kind == db::FieldKind::AutoInc) {
            f.kind = db::FieldKind::Integer;
            autoIncFields << f.name;
        }
    return def;
}


// A copy that SQLite can make alone: each kept field has the same class in both tables (any integer
// to any integer) and no text longer than its new size, the new table has no default, required field
// or limit for a posted record to meet, and `guard` holds for a row whose stored values read back as
// they are stored, so the conversions above would write them unchanged.
struct BulkCopy {
    QStringList targetColumns, sourceValues, guards;
    QString order;
};

QString canonicalGuard(const QString& c, const db::FieldDef& from, const db::FieldDef& to)
{
    using K = db::FieldKind;
    const QString isNull = QStringLiteral("typeof(%1) = 'null' OR ").arg(c);
    if (db::isTextKind(from.kind)) {
        QString g = QStringLiteral("typeof(%1) IN ('null', 'text')").arg(c);
        // UTF-8 bytes are never fewer than UTF-16 units, so this keeps every text the field would cut.
        if (to.kind == K::String && to.size > 0)
            g += QStringLiteral(" AND (%1 IS NULL OR length(CAST(%1 AS BLOB)) <= %2)").arg(c).arg(to.size);
        return g;
    }
    if (db::isIntegerKind(from.kind))
        return QStringLiteral("typeof(%1) IN ('null', 'integer')").arg(c);
    switch (from.kind) {
    case K::Float:
    case K::BCD: return isNull + QStringLiteral("(typeof(%1) = 'real' AND abs(%1) <= 1.7976931348623157e308)").arg(c);
    case K::Currency:   // already on four decimals and within the scaled range
        return isNull + QStringLiteral("(typeof(%1) = 'real' AND abs(%1) < 9.0e14 AND %1 = round(%1, 4))").arg(c);
    case K::Boolean: return isNull + QStringLiteral("(typeof(%1) = 'integer' AND %1 IN (0, 1))").arg(c);
    case K::Date: return isNull + QStringLiteral("(typeof(%1) = 'text' AND %1 >= '0001' AND date(%1) IS %1)").arg(c);
    case K::Time:
        return isNull + QStringLiteral("(typeof(%1) = 'text' AND (time(%1) IS %1 OR "
                                       "(strftime('%H:%M:%f', %1) IS %1 AND substr(%1, 10) <> '000')))").arg(c);
    case K::DateTime:
        return isNull + QStringLiteral("(typeof(%1) = 'text' AND %1 >= '0001' AND "
                                       "(strftime('%Y-%m-%dT%H:%M:%S', %1) IS %1 OR "
                                       "(strftime('%Y-%m-%dT%H:%M:%f', %1) IS %1 AND substr(%1, 21) <> '000')))").arg(c);
    default:
        if (db::isBinaryKind(from.kind))
            return isNull + QStringLiteral("(typeof(%1) = 'blob' AND length(%1) > 0)").arg(c);
        return {};
    }
}

bool sameClass(db::FieldKind a, db::FieldKind b)
{
    return a == b || (db::isIntegerKind(a) && db::isIntegerKind(b));
}

// The order the copy reads the old table in: its primary index (as far as the table has the fields),
// then the row number.
QString readOrder(const db::TableDef& from)
{
    QStringList columns;
    for (const db::IndexDef& index : from.indexes) {
        if (index.has(db::IndexDef::Expression) || !index.has(db::IndexDef::Primary))
            continue;
        for (const QString& name : index.fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const db::FieldDef* f = from.field(name.trimmed());
            if (!f)
                break;
            QString column = db::quoted(f->name);
            if (index.has(db::IndexDef::CaseInsensitive) && db::isTextKind(f->kind))
                column += QStringLiteral(" COLLATE NOCASE");
            columns << column;
        }
        break;
    }
    columns << QStringLiteral("rowid");
    return QStringLiteral(" ORDER BY ") + columns.join(QLatin1String(", "));
}

std::optional<BulkCopy> bulkCopy(const db::TableDef& from, const db::TableDef& to)
{
    for (const db::ValidityCheck& check : to.checks)
        if (check.required || !check.defaultValue.isNull() || !check.minimum.isNull() || !check.maximum.isNull())
            return std::nullopt;
    BulkCopy copy;
    for (const db::FieldDef& t : to.fields) {
        if (t.required)
            return std::nullopt;
        copy.targetColumns << db::quoted(t.name);
        const db::FieldDef* f = from.field(t.name);
        if (!f) {   // a new field: what an unassigned field stores
            copy.sourceValues << (db::isTextKind(t.kind) ? QStringLiteral("''") : QStringLiteral("NULL"));
            continue;
        }
        if (!sameClass(f->kind, t.kind))
            return std::nullopt;
        const QString c = db::quoted(f->name);
        const QString guard = canonicalGuard(c, *f, t);
        if (guard.isEmpty())
            return std::nullopt;
        copy.guards << QStringLiteral("(") + guard + QStringLiteral(")");
        copy.sourceValues << (db::isTextKind(t.kind) ? QStringLiteral("COALESCE(%1, '')").arg(c) : c);
    }
    copy.order = readOrder(from);
    return copy;
}

}  // namespace

db::TableDef withMissingParts(const db::TableDef& existing, const db::TableDef& script)
{
    db::TableDef def = existing;
    for (const db::FieldDef& field : script.fields)
        if (!def.field(field.name))
            def.fields << field;
    // A primary index is the table's one key whatever its name; others are known by name.
    const auto hasIndex = [&def](const db::IndexDef& index) {
        return std::any_of(def.indexes.begin(), def.indexes.end(), [&index](const db::IndexDef& have) {
            return index.has(db::IndexDef::Primary) ? have.has(db::IndexDef::Primary)
                                                    : have.name.compare(index.name, Qt::CaseInsensitive) == 0;
        });
    };
    for (const db::IndexDef& index : script.indexes)
        if (!hasIndex(index))
            def.indexes << index;
    return def;
}

TEZDataInstall::TEZDataInstall(InstallProgress* progress) : progress_(progress)
{
    if (!progress_) {
        silent_ = std::make_unique<SilentInstallProgress>();
        progress_ = silent_.get();
    }
}

TEZDataInstall::~TEZDataInstall() = default;

void TEZDataInstall::status(const QString& text)
{
    if (showProgress)
        progress_->setStatus(text);
}

bool TEZDataInstall::Install()
{
    if (showProgress)
        progress_->showWindow();
    const auto hideWindow = qScopeGuard([this] {
        if (showProgress)
            progress_->hideWindow();
    });
    QFile script(DefinitionFile);
    if (!script.exists())
        return false;
    if (!script.open(QIODevice::ReadOnly))
        throw InstallError(QStringLiteral("Cannot read %1: %2").arg(DefinitionFile, script.errorString()));
    const QStringList lines = scriptLines(script.readAll());

    std::unique_ptr<db::Database> own;
    const QString folder = QDir::cleanPath(DatabasePath);
    if (database_ && database_->connected() && QDir::cleanPath(database_->path()) == folder) {
        db_ = database_;
    } else {
        own = std::make_unique<db::Database>(QStringLiteral("EZDataInstall"));
        own->setPath(folder);
        own->connect();
        db_ = own.get();
    }
    const auto endRun = qScopeGuard([this] { db_ = nullptr; });

    // Every table is created, dropped and renamed exclusively: no other copy may be working.
    if (!db_->trySoleUser())
        throw db::DatabaseError(QStringLiteral("The data folder is in use by another copy of the program."),
                                db::DatabaseError::TableLocked);
    const auto releaseSoleUser = qScopeGuard([this] { db_->releaseSoleUser(); });

    if (showProgress) {
        progress_->setMaximum(int(lines.size()));
        progress_->setStatus(QStringLiteral("Processing"));
    }
    // Adding is all or nothing: a folder half brought up to the script would not be noticed again.
    std::optional<db::Transaction> whole;
    if (addOnly)
        whole.emplace(*db_);
    TableScriptParser parser;
    parser.onEndTable = [this](const ScriptBlock& block) { addOnly ? addMissing(block) : installTable(block); };
    parser.onStatus = [this](const QString& text) { status(text); };
    parser.onMessage = [this](const QString& text) { progress_->showMessage(text); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        parser.feed(lines.at(i));
        if (showProgress)
            progress_->setPosition(int(i));
    }
    parser.finish();
    if (whole)
        whole->commit();
    return true;
}

bool TEZDataInstall::tableChanged(const ScriptBlock& block) const
{
    const std::optional<db::TableDef> existing = db_->tableDef(block.def.name);
    return !existing || describeTable(block.fileName, *existing) != block.lines;
}

QList<db::ValidityCheck> TEZDataInstall::validityChecks(const ScriptBlock& block) const
{
    QList<db::ValidityCheck> checks = block.def.checks;
    for (db::ValidityCheck& c : checks) {
        const db::FieldDef* field = block.def.field(c.field);
        if (!field)
            throw InstallError(QStringLiteral("Createdb.txt line %1, table %2: the validity check names "
                                              "the field %3, which the table does not have")
                                   .arg(block.endLine)
                                   .arg(block.fileName, c.field));
        c.field = field->name;
        if (c.minimumBytes)
            c.minimum = validityValue(field->kind, *c.minimumBytes);
        if (c.maximumBytes)
            c.maximum = validityValue(field->kind, *c.maximumBytes);
        if (c.defaultBytes)
            c.defaultValue = validityValue(field->kind, *c.defaultBytes);
    }
    return checks;
}

QString TEZDataInstall::freeTemporaryName(const QString& table) const
{
    QString name;
    do
        name = QString::number(QRandomGenerator::global()->bounded(1000)) + table;
    while (db_->tableExists(name));
    return name;
}

void TEZDataInstall::rebuildTable(const QString& fileName, const db::TableDef& def)
{
    if (!database_ || !database_->connected())
        throw db::DatabaseError(QStringLiteral("No database to rebuild %1 in").arg(fileName));
    db_ = database_;
    const auto endRun = qScopeGuard([this] { db_ = nullptr; });
    rebuild(fileName, def, def.checks);
}

void TEZDataInstall::installTable(const ScriptBlock& block)
{
    if (!alwaysOverwrite && !tableChanged(block))
        return;
    rebuild(block.fileName, block.def, validityChecks(block));   // the checks read before anything changes
}

void TEZDataInstall::addMissing(const ScriptBlock& block)
{
    const std::optional<db::TableDef> existing = db_->tableDef(block.def.name);
    if (!existing) {
        rebuild(block.fileName, block.def, validityChecks(block));
        return;
    }
    const db::TableDef def = withMissingParts(*existing, block.def);
    if (def.fields.size() == existing->fields.size() && def.indexes.size() == existing->indexes.size())
        return;
    rebuild(block.fileName, def, existing->checks);
}

void TEZDataInstall::rebuild(const QString& fileName, const db::TableDef& tableDef, const QList<db::ValidityCheck>& checks)
{
    const QString table = tableDef.name;
    const bool exists = db_->tableExists(table);
    status((exists ? QStringLiteral("Upgrading ") : QStringLiteral("Creating ")) + fileName);

    QStringList autoIncFields;
    db::TableDef def = withPlainIntegers(tableDef, autoIncFields);
    const QString target = exists ? freeTemporaryName(table) : table;
    def.name = target;

    db::Transaction transaction(*db_);
    db_->createTable(def);
    if (exists)
        copyRecords(table, target, fileName);
    for (const QString& field : autoIncFields)
        db_->setFieldKind(target, field, db::FieldKind::AutoInc);
    db_->setValidityChecks(target, checks);
    if (exists) {
        db_->dropTable(table);
        db_->renameTable(target, table);
    }
    transaction.commit();
}

void TEZDataInstall::copyRecords(const QString& fromTable, const QString& toTable, const QString& fileName)
{
    db::Table from(QStringLiteral("EZDataInstallSource"));
    db::Table to(QStringLiteral("EZDataInstallTarget"));
    from.setDatabase(db_);
    to.setDatabase(db_);
    from.setTableName(fromTable);
    to.setTableName(toTable);
    // Only the columns the old table really has: a damaged table may lack one its record names.
    db::TableDef fromDef = *db_->tableDef(fromTable);
    const QStringList columns = db_->columnNames(fromTable);
    fromDef.fields.removeIf([&columns](const db::FieldDef& f) { return !columns.contains(f.name, Qt::CaseInsensitive); });
    const db::TableDef toDef = *db_->tableDef(toTable);
    if (copyAsStored(fromDef, toDef, fromTable, toTable, fileName))
        return;
    declareFields(from, fromDef);
    declareFields(to, toDef);
    from.open();
    to.open();

    // Old fields without a namesake in the new table are dropped; names compare without regard to case.
    std::vector<std::pair<db::Field*, db::Field*>> mapped;
    for (db::Field* f : from.fields())
        if (db::Field* t = to.findField(f->name()))
            mapped.emplace_back(f, t);

    const int n = from.recordCount();
    const int step = std::max(25, n / 25);
    int count = 0;
    for (from.first(); !from.eof(); from.next()) {
        ++count;
        if (count % step == 0) {
            if (showProgress && n > 0)
                progress_->setStatus(QStringLiteral("Upgrading %1 (%2%)").arg(fileName).arg(count * 100 / n));
            progress_->processEvents();
        }
        try {
            to.append();
            for (const auto& [source, target] : mapped)
                if (!source->isNull())
                    target->setValue(copyValue(*source, *target));
            to.post();
        } catch (const db::DatabaseError& error) {
            if (!onRejectedRecord || error.code() != db::DatabaseError::KeyViolation) {
                progress_->showMessage(QStringLiteral("Couldnt convert record ") + QString::number(count));
                throw;
            }
            to.cancel();
            RejectedRecord rejected;
            rejected.number = count;
            for (db::Field* f : from.fields())
                rejected.values.insert(f->name(), f->value());
            rejected.message = error.message();
            onRejectedRecord(rejected);
        } catch (...) {
            progress_->showMessage(QStringLiteral("Couldnt convert record ") + QString::number(count));
            throw;
        }
    }
    from.close();
    to.close();
}

// Copies the rows inside SQLite when every one of them would come over unchanged, in the order and
// with the status texts of the copy record by record. False, with nothing written, when a row or a
// field needs the conversions or a row is refused (that copy then says which).
bool TEZDataInstall::copyAsStored(const db::TableDef& fromDef, const db::TableDef& toDef, const QString& fromTable,
                                  const QString& toTable, const QString& fileName)
{
    const std::optional<BulkCopy> copy = bulkCopy(fromDef, toDef);
    if (!copy)
        return false;
    const QString source = db::quoted(fromTable);
    qint64 n = 0;
    {
        db::Query check(QStringLiteral("EZDataInstallCheck"));
        check.setDatabase(db_);
        check.setSql(QStringLiteral("SELECT COUNT(*), TOTAL(CASE WHEN %1 THEN 0 ELSE 1 END) FROM %2")
                         .arg(copy->guards.isEmpty() ? QStringLiteral("1") : copy->guards.join(QLatin1String(" AND ")), source));
        check.open();
        n = check.fields()[0]->asInteger();
        if (check.fields()[1]->asFloat() != 0)
            return false;
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                               .arg(db::quoted(toTable), copy->targetColumns.join(QLatin1String(", ")),
                                    copy->sourceValues.join(QLatin1String(", ")), source) +
                           copy->order + QStringLiteral(" LIMIT %1 OFFSET %2");
    const int step = std::max(25, int(n) / 25);
    try {
        // The row-by-row copy reports before its row number `step`, 2 x `step`, ...: so do the parts.
        qint64 done = 0;
        qint64 next = step - 1;
        while (done < n) {
            if (done > 0) {
                if (showProgress)
                    progress_->setStatus(QStringLiteral("Upgrading %1 (%2%)").arg(fileName).arg(int(done + 1) * 100 / int(n)));
                progress_->processEvents();
            }
            db_->execute(insert.arg(next).arg(done));
            done += next;
            next = step;
        }
    } catch (const db::DatabaseError&) {
        // A refused part leaves nothing of itself; the parts before it go, and the rows go one by one.
        db_->execute(QStringLiteral("DELETE FROM %1").arg(db::quoted(toTable)));
        return false;
    }
    return true;
}

}  // namespace data
