#include "platform/db/PgConnection.h"

#include "platform/db/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <QTime>
#include <libpq-fe.h>

#include <cstring>
#include <vector>

namespace db {

namespace {

// Type oids of the server's built-in types, as its catalogue fixes them.
enum : Oid { boolOid = 16, byteaOid = 17, int8Oid = 20, int2Oid = 21, int4Oid = 23, textOid = 25, oidOid = 26,
             float4Oid = 700, float8Oid = 701, numericOid = 1700 };

const QString domainPrefix = QStringLiteral("tolvane_");

class PgDialect final : public Dialect {
public:
    QString columnType(FieldKind kind) const override { return domainPrefix + columnTypeName(kind).toLower(); }
    QString createTable(const QString& table, const QStringList& columns) const override
    {
        return QStringLiteral("CREATE TABLE %1 (rowid bigserial PRIMARY KEY, %2)").arg(table, columns.join(QLatin1String(", ")));
    }
    // Texts are stored with the byte collation "C", under which lower() folds ASCII letters only, as
    // the embedded engine's NOCASE does.
    QString noCase(const QString& e) const override { return QStringLiteral("lower(%1)").arg(e); }
    QString nameKey(const QString& e) const override { return QStringLiteral("lower(%1)").arg(e); }
    QString isSame(const QString& a, const QString& b) const override { return a + QStringLiteral(" IS NOT DISTINCT FROM ") + b; }
    QString isNotSame(const QString& a, const QString& b) const override { return a + QStringLiteral(" IS DISTINCT FROM ") + b; }
    QString prefixCondition(const QString& column, const QString& param, bool caseInsensitive) const override
    {
        return QStringLiteral("%1 %2 %3 ESCAPE '\\'").arg(column, caseInsensitive ? QStringLiteral("ILIKE") : QStringLiteral("LIKE"), param);
    }
    QString prefixPattern(const QString& prefix, bool) const override { return likePrefixPattern(prefix); }
    QString round4(const QString& e) const override { return QStringLiteral("round((%1)::numeric, 4)::double precision").arg(e); }
    QString lockForWrite() const override { return QStringLiteral(" FOR UPDATE"); }
    QString lockNumbering(const QString& table) const override
    {
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table);
    }
    QString continueRowIds(const QString& table) const override
    {
        // The sequence is named by the table as a text: its name folded as identifiers are, quotes doubled.
        QString name = quoted(table).toLower();
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'rowid'), COALESCE((SELECT MAX(rowid) FROM %2), 0) + 1, false)")
            .arg(name, quoted(table));
    }
    QString returningRowId() const override { return QStringLiteral(" RETURNING rowid"); }
    QString insertedRowId() const override { return QStringLiteral(" RETURNING rowid"); }
    QString onConflictUpdate(const QStringList& conflictColumns, const QStringList& setColumns) const override
    {
        QStringList sets;
        for (const QString& column : setColumns)
            sets << QStringLiteral("%1 = excluded.%1").arg(column);
        return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2").arg(conflictColumns.join(QLatin1String(", ")), sets.join(QLatin1String(", ")));
    }
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    QString beginRead() const override { return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"); }
    int searchBatch() const override { return 32; }
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

QByteArray doubleText(double d) { return QByteArray::number(d, 'g', QLocale::FloatingPointShortest); }

// The bytes of a bytea value in the server's hex text form ("\x0a1b...").
QByteArray fromHex(const char* text, int size)
{
    if (size >= 2 && text[0] == '\\' && text[1] == 'x')
        return QByteArray::fromHex(QByteArray::fromRawData(text + 2, size - 2));
    size_t n = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n);
    QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(n));
    PQfreemem(raw);
    return bytes;
}

// A number the server printed: an integer where it has no fraction or exponent, as the embedded
// engine gives whole numbers.
QVariant numberOf(const char* text, Oid type)
{
    if (type == float4Oid || type == float8Oid)
        return QVariant(QByteArray(text).toDouble());
    if (type == numericOid && std::strpbrk(text, ".eEN"))
        return QVariant(QByteArray(text).toDouble());
    return QVariant(QByteArray(text).toLongLong());
}

}  // namespace

// One statement: its text as the server gets it, its parameters, and the result of its last run.
struct PgConnection::Stmt {
    QString sql;
    QByteArray text;
    QByteArray name;                 // the prepared statement's name; empty until prepared
    QStringList names;               // per parameter: its name, empty for a numbered one
    std::vector<QByteArray> values;  // per parameter, in the server's text form (binary for bytea)
    std::vector<char> isNull, binary;
    std::vector<Oid> types;          // per parameter: 0 for the server to tell, text for one the text leaves out
    bool readOnly = false;
    bool hidesRowId = false;         // "SELECT *" leaves the stored row id out, as the embedded engine does
    PGresult* result = nullptr;      // of the last run
    PGresult* description = nullptr; // columns before a run
    int row = -1;
    std::vector<int> visible;        // result columns shown, in order

    void clearResult()
    {
        PQclear(result);
        result = nullptr;
        row = -1;
    }
    PGresult* columns() const { return result ? result : description; }
};

QByteArray PgConnection::translate(const QString& sql, QStringList* names, std::vector<bool>* used)
{
    std::vector<bool> named;   // by number - 1
    QString out;
    out.reserve(sql.size() + 16);
    QStringList numbered;   // names by number
    int highest = 0;
    const int n = int(sql.size());
    auto numberOf = [&](const QString& name) {
        for (int i = 0; i < numbered.size(); ++i)
            if (!name.isEmpty() && numbered[i] == name)
                return i + 1;
        numbered << name;
        return int(numbered.size());
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            const int end = int(sql.indexOf(QLatin1Char('\''), i + 1));
            const int stop = end < 0 ? n - 1 : end;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char('$') && i + 1 < n && sql[i + 1] == QLatin1Char('$')) {
            const int end = int(sql.indexOf(QLatin1String("$$"), i + 2));
            const int stop = end < 0 ? n - 1 : end + 1;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && !(sql[j] == QLatin1Char('"') && !(j + 1 < n && sql[j + 1] == QLatin1Char('"'))))
                j += sql[j] == QLatin1Char('"') ? 2 : 1;
            const QString identifier = QStringView(sql).mid(i, std::min(j, n - 1) - i + 1).toString();
            // A collation's name is the server's own, kept as written ("C").
            out += out.trimmed().endsWith(QLatin1String("COLLATE"), Qt::CaseInsensitive) ? identifier : identifier.toLower();
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int end = int(sql.indexOf(QLatin1Char('\n'), i));
            const int stop = end < 0 ? n - 1 : end;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char('?')) {
            int j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            int number = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : highest + 1;
            while (numbered.size() < number)
                numbered << QString();
            highest = std::max(highest, number);
            named.resize(std::max(named.size(), size_t(number)));
            named[size_t(number - 1)] = true;
            out += QLatin1Char('$') + QString::number(number);
            i = j - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))
                   && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const int number = numberOf(sql.mid(i + 1, j - i - 1));
            highest = std::max(highest, number);
            named.resize(std::max(named.size(), size_t(number)));
            named[size_t(number - 1)] = true;
            out += QLatin1Char('$') + QString::number(number);
            i = j - 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            out += QStringLiteral("::");
            ++i;
        } else if ((c == QLatin1Char('I') || c == QLatin1Char('i')) && i + 1 < n
                   && (sql[i + 1] == QLatin1Char('S') || sql[i + 1] == QLatin1Char('s'))
                   && (i == 0 || !isWordChar(sql[i - 1])) && (i + 2 >= n || !isWordChar(sql[i + 2]))) {
            // "a IS b" and "a IS NOT b" compare null-safely on the embedded engine; the server spells
            // that "IS [NOT] DISTINCT FROM" (IS NULL, IS TRUE and the like stay as they are).
            int j = i + 2;
            auto skipSpace = [&] { while (j < n && sql[j].isSpace()) ++j; };
            auto word = [&] {
                int k = j;
                while (k < n && isWordChar(sql[k]))
                    ++k;
                return sql.mid(j, k - j).toUpper();
            };
            skipSpace();
            bool negated = false;
            if (word() == QLatin1String("NOT")) {
                negated = true;
                j += 3;
                skipSpace();
            }
            const QString next = word();
            static const QStringList keep{QStringLiteral("NULL"), QStringLiteral("TRUE"), QStringLiteral("FALSE"),
                                          QStringLiteral("UNKNOWN"), QStringLiteral("DISTINCT"), QStringLiteral("NOT")};
            if (j < n && !keep.contains(next)) {
                out += negated ? QStringLiteral("IS DISTINCT FROM ") : QStringLiteral("IS NOT DISTINCT FROM ");
                i = j - 1;
            } else {
                out += sql.mid(i, 2);
                ++i;
            }
        } else {
            out += c;
        }
    }
    while (numbered.size() < highest)
        numbered << QString();
    if (names)
        *names = numbered;
    if (used) {
        named.resize(size_t(numbered.size()));
        *used = named;
    }
    return out.toUtf8();
}

PgConnection::PgConnection(const QString& address, const EngineConfig& config) : Connection(false)
{
    // The configured wait comes first: a connect_timeout the address names itself overrides it.
    const QByteArray timeout = QByteArray::number(config.connectTimeoutSeconds), conninfo = address.toUtf8();
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {timeout.constData(), conninfo.constData(), nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        PQfinish(conn_);
        conn_ = nullptr;
        throw DatabaseError(QStringLiteral("Cannot connect to the database server: %1").arg(message));
    }
    try {
        PQclear(run(QByteArray("SET lock_timeout = ") + QByteArray::number(config.busyTimeoutMs)
                        + "; SET client_encoding = 'UTF8'; SET client_min_messages = warning", {}));
        // The stored kinds as domains, so that a column tells its kind back; made once per schema, one
        // copy at a time.
        QByteArray domains = "DO $$ BEGIN PERFORM pg_advisory_xact_lock(1953459298, hashtext(current_schema())); ";
        for (int code = 1; code <= 21; ++code) {
            const FieldKind kind = FieldKind(code);
            const QByteArray name = dialect().columnType(kind).toUtf8();
            const QByteArray base = isTextKind(kind) || isTemporalKind(kind) ? "text COLLATE \"C\""
                                    : isIntegerKind(kind) || kind == FieldKind::Boolean ? "bigint"
                                    : isFloatKind(kind) ? "double precision" : "bytea";
            domains += "IF NOT EXISTS (SELECT 1 FROM pg_type WHERE typname = '" + name
                       + "' AND typnamespace = current_schema()::regnamespace) THEN CREATE DOMAIN " + name + " AS " + base
                       + "; END IF; ";
        }
        domains += "END $$";
        PQclear(run(domains, {}));
        PGresult* schema = run("SELECT hashtext(current_schema())", {});
        lockSpace_ = QByteArray(PQgetvalue(schema, 0, 0)).toLongLong();
        PQclear(schema);
        if (!runBoolean("SELECT pg_try_advisory_lock_shared(1953459299, $1::int)", lockSpace_))
            throw DatabaseError(QStringLiteral("The data folder is in use by another user alone"), DatabaseError::TableLocked);
    } catch (...) {
        PQfinish(conn_);
        conn_ = nullptr;
        throw;
    }
}

PgConnection::~PgConnection()
{
    closeStatements();
    PQfinish(conn_);
}

const Dialect& PgConnection::dialect() const
{
    static const PgDialect dialect;
    return dialect;
}

void PgConnection::raise(PGresult* result, const QString& context) const
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString engine = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_)).trimmed();
    const QByteArray code(state ? state : "");
    PQclear(result);
    if (code == "23505")
        throw DatabaseError(QStringLiteral("Key violation. %1").arg(engine), DatabaseError::KeyViolation);
    if (code == "55P03" || code == "40001" || code == "40P01")
        throw DatabaseError(QStringLiteral("Table is busy. %1").arg(engine), DatabaseError::TableLocked);
    throw DatabaseError(context.isEmpty() ? engine : QStringLiteral("%1 (%2)").arg(engine, context));
}

// A read snapshot costs two exchanges with the server beyond its statements, most of a save's time
// where reads outnumber writes. Its BEGIN is held back until the first statement and sent in one
// exchange with it (a REPEATABLE READ transaction takes its snapshot at its first statement, not at
// BEGIN, so the reads see what they saw); its COMMIT, which cannot lose anything, goes out without
// waiting and its answer is taken before the next exchange. Nothing of a write transaction is held back.
void PgConnection::beforeExchange(bool inSnapshot) const
{
    drainWrites();
    if (snapshot_ == Snapshot::Closing) {
        snapshot_ = Snapshot::None;
        while (PGresult* r = PQgetResult(conn_))
            PQclear(r);
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE)
            PQclear(PQexec(conn_, "ROLLBACK"));
    }
    if (inSnapshot && snapshot_ == Snapshot::Pending) {
        snapshot_ = Snapshot::Open;
        PGresult* begin = PQexec(conn_, dialect().beginRead().toUtf8().constData());
        const ExecStatusType status = PQresultStatus(begin);
        PQclear(begin);
        if (status != PGRES_COMMAND_OK)
            snapshot_ = Snapshot::None;   // the reads go on one by one
    }
}

// The held-back BEGIN and the statement in one exchange (libpq's pipeline mode).
PGresult* PgConnection::execAfterBegin(const Stmt& s, const char* const* values, const int* lengths, const int* formats) const
{
    if (!PQenterPipelineMode(conn_)) {
        beforeExchange(true);   // the BEGIN on its own
        return PQexecPrepared(conn_, s.name.constData(), int(s.values.size()), values, lengths, formats, 0);
    }
    snapshot_ = Snapshot::Open;
    const QByteArray begin = dialect().beginRead().toUtf8();
    PQsendQueryParams(conn_, begin.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    PQsendQueryPrepared(conn_, s.name.constData(), int(s.values.size()), values, lengths, formats, 0);
    PQpipelineSync(conn_);
    // The BEGIN's answer and the null that ends it, the statement's and its null, then the
    // synchronisation point.
    PGresult* began = PQgetResult(conn_);
    if (PQresultStatus(began) != PGRES_COMMAND_OK)
        snapshot_ = Snapshot::None;
    PQclear(began);
    PQclear(PQgetResult(conn_));
    PGresult* result = PQgetResult(conn_);
    PQclear(PQgetResult(conn_));
    PQclear(PQgetResult(conn_));
    PQexitPipelineMode(conn_);
    return result;
}

PGresult* PgConnection::run(const QByteArray& sql, const QString& context)
{
    settleWrites();
    beforeExchange(true);
    PGresult* result = PQexec(conn_, sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        raise(result, context.isEmpty() ? QString::fromUtf8(sql) : context);
    return result;
}

bool PgConnection::runBoolean(const char* sql, qint64 key)
{
    const QByteArray value = QByteArray::number(key);
    const char* values[] = {value.constData()};
    settleWrites();
    beforeExchange(true);
    PGresult* result = PQexecParams(conn_, sql, 1, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        raise(result, QString::fromLatin1(sql));
    const bool yes = PQntuples(result) == 1 && PQgetvalue(result, 0, 0)[0] == 't';
    PQclear(result);
    return yes;
}

bool PgConnection::idle() const { return !engineInTransaction(); }
bool PgConnection::engineInTransaction() const
{
    beforeExchange(false);
    return snapshot_ == Snapshot::Pending || PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

void PgConnection::exec(const QString& sql)
{
    if (sql == QLatin1String("ROLLBACK")) {
        drainWrites();   // what failed among the writes is undone with them
        writeFailure_ = nullptr;
    }
    endSharedRead();
    PQclear(run(translate(sql, nullptr), sql));
}

bool PgConnection::tryExec(const QString& sql) noexcept
{
    if (sql == dialect().beginRead() && !engineInTransaction()) {
        snapshot_ = Snapshot::Pending;
        return true;
    }
    if (sql == QLatin1String("COMMIT") && snapshot_ == Snapshot::Pending) {
        snapshot_ = Snapshot::None;   // nothing was read
        return true;
    }
    if (sql == QLatin1String("COMMIT") && snapshot_ == Snapshot::Open && PQtransactionStatus(conn_) == PQTRANS_INTRANS
        && PQsendQuery(conn_, "COMMIT")) {
        snapshot_ = Snapshot::Closing;
        return true;
    }
    beforeExchange(true);
    if (sql == QLatin1String("ROLLBACK"))
        writeFailure_ = nullptr;
    snapshot_ = Snapshot::None;   // whatever the statement is, what follows is no held-back snapshot's
    PGresult* result = PQexec(conn_, translate(sql, nullptr).constData());
    const ExecStatusType status = PQresultStatus(result);
    PQclear(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// ---------------------------------------------------------------- statements

void* PgConnection::prepare(const QString& sql, bool)
{
    auto s = std::make_unique<Stmt>();
    s->sql = sql;
    std::vector<bool> used;
    s->text = translate(sql, &s->names, &used);
    const QByteArray head = s->text.trimmed().left(8).toUpper();
    s->readOnly = head.startsWith("SELECT") || head.startsWith("WITH") || head.startsWith("VALUES") || head.startsWith("SHOW");
    // A select list that names the row id shows it; one that only sorts or filters by it does not.
    const QString lower = s->text.toLower();
    s->hidesRowId = s->readOnly && !lower.left(lower.indexOf(QLatin1String(" from "))).contains(QLatin1String("rowid"));
    const size_t n = size_t(s->names.size());
    s->values.resize(n);
    s->isNull.assign(n, 1);
    s->binary.assign(n, 0);
    // A number the text skips ("?2" without "?1": an autoincrement value computed in the statement) has
    // nothing to tell its type.
    s->types.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (!used[i])
            s->types[i] = textOid;
    return s.release();
}

void PgConnection::ensurePrepared(Stmt& s) const
{
    if (!s.name.isEmpty())
        return;
    const QByteArray name = "t" + QByteArray::number(++statementSerial_);
    // A statement the server refuses would end an open transaction with it: a first attempt there
    // runs in a savepoint of its own.
    const bool guarded = engineInTransaction();
    auto* self = const_cast<PgConnection*>(this);
    if (guarded)
        PQclear(self->run("SAVEPOINT tolvane_prepare", {}));
    PGresult* result = PQprepare(conn_, name.constData(), s.text.constData(), int(s.types.size()), s.types.data());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        if (guarded)
            PQclear(self->run("ROLLBACK TO SAVEPOINT tolvane_prepare; RELEASE SAVEPOINT tolvane_prepare", {}));
        if (!state || std::strcmp(state, "42P18") != 0)
            raise(result, s.sql);
        // A parameter whose type nothing around it tells (SELECT :Code AS "ClientCode"): typed by the
        // values bound now.
        PQclear(result);
        std::vector<Oid> types(s.values.size(), textOid);
        for (size_t i = 0; i < s.values.size(); ++i)
            if (s.binary[i])
                types[i] = byteaOid;
        result = PQprepare(conn_, name.constData(), s.text.constData(), int(types.size()), types.data());
        if (PQresultStatus(result) != PGRES_COMMAND_OK)
            raise(result, s.sql);
    } else if (guarded) {
        PQclear(self->run("RELEASE SAVEPOINT tolvane_prepare", {}));
    }
    PQclear(result);
    s.name = name;
}

void PgConnection::describe(Stmt& s) const
{
    if (s.description || s.result)
        return;
    settleWrites();
    ensurePrepared(s);
    beforeExchange(false);
    PGresult* result = PQdescribePrepared(conn_, s.name.constData());
    if (PQresultStatus(result) != PGRES_COMMAND_OK)
        raise(result, s.sql);
    s.description = result;
}

const PgConnection::Stmt& PgConnection::described(void* stmt) const
{
    Stmt& s = *static_cast<Stmt*>(stmt);
    describe(s);
    if (s.visible.empty()) {
        PGresult* r = s.columns();
        for (int c = 0; c < PQnfields(r); ++c)
            if (!(s.hidesRowId && PQftable(r, c) != InvalidOid && std::strcmp(PQfname(r, c), "rowid") == 0))
                s.visible.push_back(c);
    }
    return s;
}

void PgConnection::finalize(void* stmt) noexcept
{
    auto* s = static_cast<Stmt*>(stmt);
    s->clearResult();
    PQclear(s->description);
    if (!s->name.isEmpty() && conn_)
        tryExec(QStringLiteral("DEALLOCATE %1").arg(QString::fromLatin1(s->name)));
    delete s;
}

void PgConnection::resetStatement(void* stmt, bool clearBindings) noexcept
{
    auto* s = static_cast<Stmt*>(stmt);
    s->clearResult();
    if (clearBindings) {
        std::fill(s->isNull.begin(), s->isNull.end(), 1);
        std::fill(s->binary.begin(), s->binary.end(), 0);
    }
}

void PgConnection::bindValue(void* stmt, int index, const QVariant& v)
{
    auto* s = static_cast<Stmt*>(stmt);
    if (index < 1 || size_t(index) > s->values.size())
        throw DatabaseError(QStringLiteral("Parameter %1 out of range in: %2").arg(index).arg(s->sql));
    const size_t i = size_t(index - 1);
    s->isNull[i] = 0;
    s->binary[i] = 0;
    if (v.isNull() && v.typeId() != QMetaType::QString) {
        s->isNull[i] = 1;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: s->values[i] = v.toBool() ? "1" : "0"; break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort: s->values[i] = QByteArray::number(v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: s->values[i] = doubleText(v.toDouble()); break;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: s->values[i] = isoText(v).toUtf8(); break;
    case QMetaType::QByteArray:
        s->values[i] = v.toByteArray();
        s->binary[i] = 1;
        break;
    default: s->values[i] = v.toString().toUtf8(); break;
    }
}

void PgConnection::bindFieldValue(void* stmt, int index, const QVariant& v, FieldKind kind)
{
    if (isTextKind(kind))
        bindValue(stmt, index, v.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(v.toString()));
    else if (v.isNull())
        bindValue(stmt, index, QVariant());
    else if (isIntegerKind(kind))
        bindValue(stmt, index, QVariant(v.toLongLong()));
    else if (kind == FieldKind::Boolean)
        bindValue(stmt, index, QVariant(qint64(v.toBool() ? 1 : 0)));
    else
        bindValue(stmt, index, v);
}

QStringList PgConnection::parameterNames(void* stmt) const { return static_cast<Stmt*>(stmt)->names; }

namespace {

// A statement's bound values as libpq takes them.
struct Parameters {
    explicit Parameters(const std::vector<QByteArray>& bound, const std::vector<char>& isNull, const std::vector<char>& binary)
        : values(bound.size(), nullptr), lengths(bound.size(), 0), formats(bound.size(), 0)
    {
        for (size_t i = 0; i < bound.size(); ++i) {
            if (isNull[i])
                continue;
            values[i] = bound[i].constData();
            lengths[i] = int(bound[i].size());
            formats[i] = binary[i];
        }
    }
    int count() const { return int(values.size()); }
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
};

}  // namespace

bool PgConnection::stepStatement(void* stmt, const QString& sql)
{
    auto* s = static_cast<Stmt*>(stmt);
    if (!s->result) {
        settleWrites();
        ensurePrepared(*s);
        const Parameters p(s->values, s->isNull, s->binary);
        beforeExchange(false);
        PGresult* result = snapshot_ == Snapshot::Pending
                               ? execAfterBegin(*s, p.values.data(), p.lengths.data(), p.formats.data())
                               : PQexecPrepared(conn_, s->name.constData(), p.count(), p.values.data(), p.lengths.data(), p.formats.data(), 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            raise(result, sql);
        s->result = result;
        s->row = -1;
    }
    ++s->row;
    return s->row < PQntuples(s->result);
}

// A save's writes, each waited for, would cost it a round trip apiece: inside the writing transaction
// (not a savepoint, whose rollback must know what it undoes) they go out without waiting, and their
// answers are read, in order, before anything else is asked of the server.
void PgConnection::sendWrite(void* stmt, const QString& sql, Statement::WriteDone done)
{
    auto* s = static_cast<Stmt*>(stmt);
    const bool pipelined = depth() == 1 && (PQpipelineStatus(conn_) != PQ_PIPELINE_OFF
                                            || (snapshot_ == Snapshot::None && PQtransactionStatus(conn_) == PQTRANS_INTRANS));
    if (!pipelined) {
        settleWrites();
        stepStatement(stmt, sql);
        done(changes(stmt), PQntuples(s->result) > 0 ? QByteArray(PQgetvalue(s->result, 0, 0)).toLongLong() : 0);
        return;
    }
    if (s->name.isEmpty() || writeFailure_) {
        settleWrites();   // a prepare waits for its answer, and nothing goes out after a failure
        ensurePrepared(*s);
    }
    constexpr size_t mostPending = 256;   // the server's answers stay within what the socket buffers
    if (pendingWrites_.size() >= mostPending)
        settleWrites();
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && !PQenterPipelineMode(conn_))
        raise(nullptr, sql);
    const Parameters p(s->values, s->isNull, s->binary);
    if (!PQsendQueryPrepared(conn_, s->name.constData(), p.count(), p.values.data(), p.lengths.data(), p.formats.data(), 0)) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        settleWrites();
        throw DatabaseError(QStringLiteral("%1 (%2)").arg(message, sql));
    }
    pendingWrites_.push_back({sql, std::move(done)});
    PQflush(conn_);   // the server starts on it while the next is made
}

void PgConnection::drainWrites() const noexcept
{
    if (PQpipelineStatus(conn_) == PQ_PIPELINE_OFF)
        return;
    const std::vector<PendingWrite> pending = std::move(pendingWrites_);
    pendingWrites_.clear();
    auto fail = [this](auto&& raising) {
        try {
            raising();
        } catch (...) {
            if (!writeFailure_)
                writeFailure_ = std::current_exception();
        }
    };
    bool lost = !PQpipelineSync(conn_);
    for (const PendingWrite& w : pending) {
        PGresult* result = lost ? nullptr : PQgetResult(conn_);
        if (!result) {
            lost = true;
            fail([&] { raise(nullptr, w.sql); });
            break;
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            const int changed = QByteArray(PQcmdTuples(result)).toInt();
            const qint64 id = PQntuples(result) > 0 ? QByteArray(PQgetvalue(result, 0, 0)).toLongLong() : 0;
            PQclear(result);
            if (!writeFailure_ && w.done)
                fail([&] { w.done(changed, id); });
        } else if (status == PGRES_PIPELINE_ABORTED) {
            PQclear(result);   // after the failure that ended the transaction
        } else {
            fail([&] { raise(result, w.sql); });   // takes the result
        }
        PQclear(PQgetResult(conn_));   // the null that ends each statement's answers
    }
    // Then the synchronisation point.
    while (PGresult* result = lost ? nullptr : PQgetResult(conn_)) {
        const bool synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
        PQclear(result);
        if (synced)
            break;
    }
    PQexitPipelineMode(conn_);
}

void PgConnection::settleWrites() const
{
    drainWrites();
    if (writeFailure_)
        std::rethrow_exception(std::exchange(writeFailure_, nullptr));
}

int PgConnection::changes(void* stmt) const
{
    auto* s = static_cast<Stmt*>(stmt);
    return s->result ? QByteArray(PQcmdTuples(s->result)).toInt() : 0;
}

bool PgConnection::statementReadOnly(void* stmt) const { return static_cast<Stmt*>(stmt)->readOnly; }
int PgConnection::columnCount(void* stmt) const { return int(described(stmt).visible.size()); }

// The server names an expression without AS by its function ("coalesce", "case", "?column?"), so that
// two would share one field; the embedded engine names each by its text. A computed column with the name
// of one before it is told apart by its place.
QString PgConnection::columnName(void* stmt, int column) const
{
    const Stmt& s = described(stmt);
    const PGresult* columns = s.columns();
    const int c = s.visible[size_t(column)];
    const QString name = QString::fromUtf8(PQfname(columns, c));
    // The server names an expression by its function ("coalesce"), where the embedded engine names it
    // by its text: an expression repeating an earlier column's name gets its place added, so that its
    // value is not lost behind the first.
    if (PQftable(columns, c) == InvalidOid)
        for (size_t earlier = 0; earlier < size_t(column); ++earlier)
            if (QString::fromUtf8(PQfname(columns, s.visible[earlier])) == name)
                return name + QLatin1Char('_') + QString::number(column + 1);
    return name;
}

std::optional<FieldKind> PgConnection::kindOf(unsigned table, int column) const
{
    auto it = kinds_.find(table);
    if (it == kinds_.end()) {
        const QByteArray oid = QByteArray::number(table);
        const char* values[] = {oid.constData()};
        beforeExchange(true);
        PGresult* result = PQexecParams(conn_, "SELECT a.attnum, t.typname FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                                               "WHERE a.attrelid = $1::oid AND a.attnum > 0",
                                        1, nullptr, values, nullptr, nullptr, 0);
        QHash<int, FieldKind> columns;
        if (PQresultStatus(result) == PGRES_TUPLES_OK)
            for (int r = 0; r < PQntuples(result); ++r) {
                const QString type = QString::fromUtf8(PQgetvalue(result, r, 1));
                if (type.startsWith(domainPrefix))
                    if (const auto kind = kindOfColumnType(type.mid(domainPrefix.size())))
                        columns.insert(QByteArray(PQgetvalue(result, r, 0)).toInt(), *kind);
            }
        PQclear(result);
        it = kinds_.insert(table, columns);
    }
    const auto kind = it->constFind(column);
    return kind == it->constEnd() ? std::nullopt : std::optional<FieldKind>(*kind);
}

std::optional<FieldKind> PgConnection::columnKind(void* stmt, int column) const
{
    const Stmt& s = described(stmt);
    PGresult* r = s.columns();
    const int c = s.visible[size_t(column)];
    const Oid table = PQftable(r, c);
    if (table == InvalidOid)
        return std::nullopt;
    return kindOf(table, PQftablecol(r, c));
}

namespace {

// One value of the row a statement stands on, as the server printed it.
struct Printed {
    bool null = true;
    const char* text = nullptr;
    int size = 0;
    Oid type = InvalidOid;
};

}  // namespace

static Printed printedValue(PGresult* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return {};
    return {false, PQgetvalue(result, row, column), PQgetlength(result, row, column), PQftype(result, column)};
}

QVariant PgConnection::columnAsIs(void* stmt, int column) const
{
    const Stmt& s = described(stmt);
    const auto [null, text, size, type] = printedValue(s.result, s.row, s.visible[size_t(column)]);
    if (null)
        return QVariant();
    switch (type) {
    case int2Oid:
    case int4Oid:
    case int8Oid:
    case oidOid:
    case float4Oid:
    case float8Oid:
    case numericOid: return numberOf(text, type);
    case boolOid: return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case byteaOid: return fromHex(text, size);
    default: return size == 0 ? QVariant() : QVariant(QString::fromUtf8(text, size));
    }
}

QVariant PgConnection::column(void* stmt, int column, FieldKind kind) const
{
    const Stmt& s = described(stmt);
    const auto [null, text, size, type] = printedValue(s.result, s.row, s.visible[size_t(column)]);
    if (null)
        return QVariant();
    if (isTextKind(kind))
        return size == 0 ? QVariant() : QVariant(QString::fromUtf8(text, size));
    if (type == boolOid)
        return kind == FieldKind::Boolean ? QVariant(text[0] == 't') : QVariant(qint64(text[0] == 't' ? 1 : 0));
    if (isIntegerKind(kind)) {
        const QVariant n = numberOf(text, type);
        return QVariant(n.typeId() == QMetaType::Double ? qint64(n.toDouble()) : n.toLongLong());
    }
    if (isFloatKind(kind))
        return QVariant(QByteArray(text, size).toDouble());
    if (kind == FieldKind::Boolean)
        return QVariant(QByteArray(text, size).toDouble() != 0);
    if (isTemporalKind(kind))
        return temporalFromText(QString::fromUtf8(text, size), kind);
    return type == byteaOid ? fromHex(text, size) : QByteArray(text, size);
}

qint64 PgConnection::columnInt64(void* stmt, int column) const
{
    const Stmt& s = described(stmt);
    const int c = s.visible[size_t(column)];
    if (!s.result || s.row < 0 || s.row >= PQntuples(s.result) || PQgetisnull(s.result, s.row, c))
        return 0;
    return QByteArray(PQgetvalue(s.result, s.row, c)).toLongLong();
}

// ---------------------------------------------------------------- locks

// A lock refused is asked for again for a moment: a copy that died a moment ago holds it until the
// server has seen its connection close, which takes a few milliseconds.
bool PgConnection::tryLockAgain(const char* sql, qint64 key)
{
    for (int attempt = 0;; ++attempt) {
        if (runBoolean(sql, key))
            return true;
        if (attempt == 10)
            return false;
        QThread::msleep(10);
    }
}

bool PgConnection::tryLockKey(qint64 key) { return tryLockAgain("SELECT pg_try_advisory_lock($1::bigint)", key ^ lockSpace_); }
void PgConnection::unlockKey(qint64 key) { runBoolean("SELECT pg_advisory_unlock($1::bigint)", key ^ lockSpace_); }
bool PgConnection::takeSoleUser() { return tryLockAgain("SELECT pg_try_advisory_lock(1953459299, $1::int)", lockSpace_); }
void PgConnection::returnToShared() { runBoolean("SELECT pg_advisory_unlock(1953459299, $1::int)", lockSpace_); }

// ---------------------------------------------------------------- the catalogue

namespace {

QString storedType(const QString& domain)
{
    return domain.startsWith(domainPrefix) ? domain.mid(domainPrefix.size()).toUpper() : domain;
}

}  // namespace

QStringList PgConnection::storedTableNames()
{
    Statement st(*this, QStringLiteral("SELECT COALESCE(c.name, t.tablename) FROM pg_tables t LEFT JOIN %1 c ON lower(c.name) = t.tablename "
                                       "WHERE t.schemaname = current_schema() AND t.tablename <> lower(?1) AND t.tablename <> lower(?2) "
                                       "ORDER BY COALESCE(c.name, t.tablename::text) COLLATE \"C\"").arg(quoted(Database::catalogueTableName())));
    st.bind(1, Database::catalogueTableName());
    st.bind(2, Database::serverFilesTableName());
    QStringList names;
    while (st.step())
        names << st.columnAsIs(0).toString();
    return names;
}

std::optional<QString> PgConnection::storedTableName(const QString& table)
{
    Statement st(*this, QStringLiteral("SELECT COALESCE(c.name, t.tablename) FROM pg_tables t LEFT JOIN %1 c ON lower(c.name) = t.tablename "
                                       "WHERE t.schemaname = current_schema() AND t.tablename = lower(?1)")
                            .arg(quoted(Database::catalogueTableName())));
    st.bind(1, table);
    if (!st.step())
        return std::nullopt;
    return st.columnAsIs(0).toString();
}

QList<std::pair<QString, QString>> PgConnection::storedColumns(const QString& table)
{
    Statement st(*this, QStringLiteral("SELECT a.attname, t.typname FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                                       "JOIN pg_class r ON r.oid = a.attrelid JOIN pg_namespace n ON n.oid = r.relnamespace "
                                       "WHERE n.nspname = current_schema() AND r.relname = lower(?1) AND a.attnum > 0 "
                                       "AND NOT a.attisdropped AND a.attname <> 'rowid' ORDER BY a.attnum"));
    st.bind(1, table);
    QList<std::pair<QString, QString>> columns;
    while (st.step())
        columns.append({st.columnAsIs(0).toString(), storedType(st.columnAsIs(1).toString())});
    return columns;
}

QStringList PgConnection::storedIndexNames(const QString& table)
{
    Statement st(*this, QStringLiteral("SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                       "JOIN pg_class r ON r.oid = i.indrelid JOIN pg_namespace n ON n.oid = r.relnamespace "
                                       "WHERE n.nspname = current_schema() AND r.relname = lower(?1) AND NOT i.indisprimary"));
    st.bind(1, table);
    QStringList names;
    while (st.step())
        names << st.columnAsIs(0).toString();
    return names;
}

bool PgConnection::columnsAsCreated(const TableDef& def)
{
    const auto columns = storedColumns(def.name);
    if (columns.size() != def.fields.size())
        return false;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].first != def.fields[i].name.toLower() || columns[i].second != columnTypeName(def.fields[i].kind))
            return false;
    return true;
}

bool PgConnection::indexesAsCreated(const TableDef& def)
{
    // The index names carry the index's table, name and position; their statements are compared as
    // the server gives them back.
    Statement st(*this, QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                       "AND tablename = lower(?1) AND indexname <> lower(?1) || '_pkey'"));
    st.bind(1, def.name);
    QStringList stored;
    while (st.step())
        stored << st.columnAsIs(0).toString();
    QStringList expected;
    for (int i = 0; i < def.indexes.size(); ++i)
        if (!def.indexes[i].has(IndexDef::Expression))
            expected << Dialect::indexName(def.name, def.indexes[i], i).toLower();
    stored.sort();
    expected.sort();
    return stored == expected;
}

void PgConnection::storeCatalogueRow(const QString& catalogue, const QString& name, const QString& definition)
{
    Statement st(*this, QStringLiteral("INSERT INTO %1 (name, definition) VALUES (?1, ?2) ON CONFLICT (lower(name)) "
                                       "DO UPDATE SET name = excluded.name, definition = excluded.definition")
                            .arg(quoted(catalogue)));
    st.bind(1, name);
    st.bind(2, definition);
    st.execWrite();
}

void PgConnection::createCatalogue(const QString& catalogue)
{
    // Beside the catalogue, the files a data folder keeps beside its tables (Database::writeServerFile).
    const QString files = Database::serverFilesTableName();
    exec(QStringLiteral("DO $$ BEGIN PERFORM pg_advisory_xact_lock(1953459298, hashtext(current_schema())); "
                        "CREATE TABLE IF NOT EXISTS %1 (name text COLLATE \"C\" NOT NULL, definition text); "
                        "CREATE UNIQUE INDEX IF NOT EXISTS %2 ON %1 (lower(name)); "
                        "CREATE TABLE IF NOT EXISTS %3 (name text COLLATE \"C\" NOT NULL, content bytea NOT NULL); "
                        "CREATE UNIQUE INDEX IF NOT EXISTS %4 ON %3 (lower(name)); END $$")
             .arg(quoted(catalogue), quoted(catalogue + QStringLiteral("$name")), quoted(files), quoted(files + QStringLiteral("$name"))));
}

std::unique_ptr<Connection> Connection::openServer(const QString& address, const EngineConfig& config)
{
    return std::make_unique<PgConnection>(address, config);
}

}  // namespace db
