#include "data/EZDataInstall.h"

#include "data/ValidityBytes.h"
#include "platform/db/DataStore.h"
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
// or limit for a posted record to meet, and `checks` hold for a row whose stored values read back as
// they are stored, so the conversions above would write them unchanged. `texts` are the kept text
// columns, which the copy stores as '' where they are null.
struct BulkCopy {
    QStringList targetColumns, sourceValues, checks, texts;
    QString order;
};

// The stored_as_written() letter that tests one old field, or none when a field of its class cannot be
// copied as it is stored.
QString storedLetter(const db::FieldDef& from, const db::FieldDef& to)
{
    using K = db::FieldKind;
    if (db::isTextKind(from.kind))   // UTF-8 bytes are never fewer than UTF-16 units: keeps every text the field would cut
        return to.kind == K::String && to.size > 0 ? QStringLiteral("s%1").arg(to.size) : QStringLiteral("s");
    if (db::isIntegerKind(from.kind))
        return QStringLiteral("i");
    if (db::isBinaryKind(from.kind))
        return QStringLiteral("x");
    switch (from.kind) {
    case K::Float:
    case K::BCD: return QStringLiteral("f");
    case K::Currency: return QStringLiteral("c");   // already on four decimals and within the scaled range
    case K::Boolean: return QStringLiteral("b");
    case K::Date: return QStringLiteral("d");
    case K::Time: return QStringLiteral("h");
    case K::DateTime: return QStringLiteral("m");
    default: return {};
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
    QStringList letters, values;
    const auto flush = [&] {
        if (letters.isEmpty())
            return;
        copy.checks << QStringLiteral("%1('%2', %3)")
                           .arg(db::Database::storedAsWrittenFunction(), letters.join(QLatin1Char(',')),
                                values.join(QLatin1String(", ")));
        letters.clear();
        values.clear();
    };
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
        const QString letter = storedLetter(*f, t);
        if (letter.isEmpty())
            return std::nullopt;
        if (values.size() >= 100)   // well below SQLite's limit on a function's arguments
            flush();
        letters << letter;
        values << c;
        if (db::isTextKind(t.kind)) {
            copy.sourceValues << QStringLiteral("COALESCE(%1, '')").arg(c);
            copy.texts << c;
        } else {
            copy.sourceValues << c;
        }
    }
    flush();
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

QString installPathOf(const db::Database& database)
{
    return database.onServer() ? database.path() : database.path() + u'/';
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
    // A server's address names the store as it stands; a folder compares cleaned.
    const auto store = [](const QString& path) { return db::isServerAddress(path) ? path.trimmed() : QDir::cleanPath(path); };
    const QString folder = store(DatabasePath);
    if (database_ && database_->connected() && store(database_->path()) == folder) {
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
    // A full run goes in one transaction too, each table in a savepoint of its own, so that the
    // schema and the log reach the disk once: a table is still rebuilt whole or not at all, and the
    // tables done before a failure are committed before the error goes on.
    std::optional<db::Transaction> whole;
    if (addOnly || !db_->inTransaction())
        whole.emplace(*db_);
    TableScriptParser parser;
    parser.onEndTable = [this](const ScriptBlock& block) { addOnly ? addMissing(block) : installTable(block); };
    parser.onStatus = [this](const QString& text) { status(text); };
    parser.onMessage = [this](const QString& text) { progress_->showMessage(text); };
    try {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            parser.feed(lines.at(i));
            if (showProgress)
                progress_->setPosition(int(i));
        }
        parser.finish();
    } catch (...) {
        if (whole && !addOnly) {
            try {
                whole->commit();
            } catch (...) {   // the run's own error is the one to report
            }
        }
        throw;
    }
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
    if (exists && rebuildAsStored(def, autoIncFields, checks, fileName))
        return;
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
    const auto fail = [&] { progress_->showMessage(QStringLiteral("Couldnt convert record ") + QString::number(count)); };
    const auto reject = [&](RejectedRecord::Reason reason, const QString& message) {
        to.cancel();
        RejectedRecord rejected;
        rejected.reason = reason;
        rejected.number = count;
        for (db::Field* f : from.fields())
            rejected.values.insert(f->name(), f->value());
        rejected.message = message;
        onRejectedRecord(rejected);
    };
    for (from.first(); !from.eof(); from.next()) {
        ++count;
        if (count % step == 0) {
            if (showProgress && n > 0)
                progress_->setStatus(QStringLiteral("Upgrading %1 (%2%)").arg(fileName).arg(count * 100 / n));
            progress_->processEvents();
        }
        try {
            to.append();
            try {
                for (const auto& [source, target] : mapped)
                    if (!source->isNull())
                        target->setValue(copyValue(*source, *target));
            } catch (const std::exception& error) {   // a value the new field cannot take; nothing is written yet
                if (!onRejectedRecord)
                    throw;
                reject(RejectedRecord::Reason::Unconvertible, QString::fromUtf8(error.what()));
                continue;
            }
            // A record refused on its key is left out and the copy goes on in the same transaction.
            if (onRejectedRecord)
                db_->attempt([&to] { to.post(); });
            else
                to.post();
        } catch (const db::DatabaseError& error) {
            if (!onRejectedRecord || error.code() != db::DatabaseError::KeyViolation) {
                fail();
                throw;
            }
            reject(RejectedRecord::Reason::KeyViolation, error.message());
        } catch (...) {
            fail();
            throw;
        }
    }
    from.close();
    to.close();
}

void TEZDataInstall::inParts(qint64 n, const QString& fileName, const std::function<void(qint64, qint64)>& part)
{
    // The row-by-row copy reports before its row number `step`, 2 x `step`, ...: so do the parts.
    const qint64 step = std::max<qint64>(25, n / 25);
    qint64 done = 0;
    qint64 next = step - 1;
    while (done < n) {
        if (done > 0) {
            if (showProgress)
                progress_->setStatus(QStringLiteral("Upgrading %1 (%2%)").arg(fileName).arg(int((done + 1) * 100 / n)));
            progress_->processEvents();
        }
        part(done, done + next);
        done += next;
        next = step;
    }
}

// Rebuilds an existing table inside SQLite when every row would come over unchanged: one reading in
// the copy's order finds every row as stored. When the rows also stand numbered in that order and
// the table is declared as the new one, they stay where they are: a null text becomes '' as the copy
// stores it, and the indexes and the catalogue record are made again. Otherwise they go into a
// temporary copy in that order; the old table is dropped, the new one created under its name (each
// index built once, with no rename and its reading of the whole schema) and filled from the copy in
// parts. Either way the status texts are those of the copy record by record. False, with nothing
// changed, when a row or a field needs the conversions or a part repeats a unique key (the copy
// record by record then says which); any other error is the rebuild's. An empty table is replaced
// at once, or left as it is when it already stands as the new one would.
bool TEZDataInstall::rebuildAsStored(const db::TableDef& def, const QStringList& autoIncFields,
                                     const QList<db::ValidityCheck>& checks, const QString& fileName)
{
    db::TableDef toDef = def;
    toDef.name = db::Database::tableNameOf(def.name);
    // Only the columns the old table really has: a damaged table may lack one its record names.
    db::TableDef fromDef = *db_->tableDef(toDef.name);
    const QStringList columns = db_->columnNames(fromDef.name);
    fromDef.fields.removeIf([&columns](const db::FieldDef& f) { return !columns.contains(f.name, Qt::CaseInsensitive); });
    const auto describe = [&] {
        for (const QString& field : autoIncFields)
            db_->setFieldKind(toDef.name, field, db::FieldKind::AutoInc);
        db_->setValidityChecks(toDef.name, checks);
    };
    const auto replace = [&] {
        db_->dropTable(fromDef.name);
        db_->createTable(toDef);
        describe();
    };
    bool empty = false;
    {
        db::Query rows(QStringLiteral("EZDataInstallRows"));
        rows.setDatabase(db_);
        rows.setSql(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM %1)").arg(db::quoted(fromDef.name)));
        rows.open();
        empty = rows.fields()[0]->asInteger() != 0;
    }
    if (empty) {
        // Nothing to copy: the new table replaces the old at once, unless it would be the same table.
        db::TableDef described = toDef;
        for (db::FieldDef& f : described.fields)
            if (autoIncFields.contains(f.name, Qt::CaseInsensitive))
                f.kind = db::FieldKind::AutoInc;
        described.checks = checks;
        if (db_->standsAs(toDef, described))
            return true;
        db::Transaction transaction(*db_);
        replace();
        transaction.commit();
        return true;
    }
    // The checks and the staging copy are the embedded engine's own (stored_as_written, a temporary
    // table); on a server the rows go over record by record.
    if (db_->onServer())
        return false;
    const std::optional<BulkCopy> copy = bulkCopy(fromDef, toDef);
    if (!copy)
        return false;

    // The check raises at the first row that needs converting, which ends the reading. The reading
    // also ends at the first row out of order: the copy below then checks every row as it reads it.
    const QString table = db::quoted(fromDef.name);
    const QString noNullText = copy->texts.join(QLatin1String(" IS NOT NULL AND ")) + QStringLiteral(" IS NOT NULL");
    const QString checked = copy->checks.isEmpty() ? QString() : QStringLiteral(" WHERE ") + copy->checks.join(QLatin1String(" AND "));
    db::Database::Numbering numbering;
    try {
        const QString columns = copy->texts.isEmpty() ? QStringLiteral("rowid") : QStringLiteral("rowid, ") + noNullText;
        numbering = db_->numberRows(QStringLiteral("SELECT %1 FROM %2").arg(columns, table) + checked + copy->order);
    } catch (const db::DatabaseError&) {
        return false;
    }

    if (numbering.inOrder) {
        const auto fillTexts = [&] {
            if (numbering.held)
                return;
            QStringList filled;
            for (const QString& c : copy->texts)
                filled << QStringLiteral("%1 = COALESCE(%1, '')").arg(c);
            db_->execute(QStringLiteral("UPDATE %1 SET %2 WHERE NOT (%3)").arg(table, filled.join(QLatin1String(", ")), noNullText));
        };
        db::Transaction transaction(*db_);
        try {
            if (db_->redefineInPlace(toDef, fillTexts)) {
                describe();
                inParts(numbering.rows, fileName, [](qint64, qint64) {});
                transaction.commit();
                return true;
            }
        } catch (const db::DatabaseError& error) {
            if (error.code() != db::DatabaseError::KeyViolation)
                throw;
        }
    }   // else the copy below finds the repeated key in the part that holds it

    const QString staging = QStringLiteral("temp.\"tolvane$install\"");
    const QString targetColumns = copy->targetColumns.join(QLatin1String(", "));
    db::Transaction transaction(*db_);
    db_->execute(QStringLiteral("DROP TABLE IF EXISTS ") + staging);
    db_->execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(staging, targetColumns));
    qint64 n = 0;
    try {
        n = db_->execute(QStringLiteral("INSERT INTO %1 SELECT %2 FROM %3").arg(staging, copy->sourceValues.join(QLatin1String(", ")), table) +
                         checked + copy->order);
    } catch (const db::DatabaseError&) {
        return false;   // a row needs converting: the staging copy goes with the rollback
    }
    replace();

    const QString insert = QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE rowid > :done AND rowid <= :last ORDER BY rowid")
                               .arg(db::quoted(toDef.name), targetColumns, staging);
    try {
        inParts(n, fileName, [&](qint64 done, qint64 last) {
            db_->execute(insert, {{QStringLiteral("done"), done}, {QStringLiteral("last"), last}});
        });
    } catch (const db::DatabaseError& error) {
        if (error.code() != db::DatabaseError::KeyViolation)
            throw;
        return false;   // a repeated key: the old table comes back whole with the rollback
    }
    db_->execute(QStringLiteral("DROP TABLE ") + staging);
    transaction.commit();
    return true;
}

}  // namespace data
