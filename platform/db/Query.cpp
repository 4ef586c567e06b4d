#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlValue.h"

#include <sqlite3.h>

#include <algorithm>

namespace db {

Query::Query(const QString& name) : DataSet(name) { setReadOnly(true); }

Query::~Query()
{
    closeWithoutEvents();
    if (paramSource_ && listenerId_)
        paramSource_->removeListener(listenerId_);
}

void Query::setSql(const QString& text) { sql_ = text.split(QLatin1Char('\n')); }

QString Query::statementText() const { return sql_.join(QLatin1Char('\n')); }

void Query::setParam(const QString& name, const QVariant& value)
{
    params_.insert(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name, value);
}

QVariant Query::param(const QString& name) const { return params_.value(name); }

void Query::clearParams() { params_.clear(); }

static QStringList parameterNames(sqlite3_stmt* stmt)
{
    QStringList names;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        if (const char* raw = sqlite3_bind_parameter_name(stmt, i))
            names << QString::fromUtf8(raw + 1);
    return names;
}

QStringList Query::paramNames() const
{
    if (!database())
        throw DatabaseError(QStringLiteral("%1: No database").arg(name()));
    Statement st(database()->connection(), statementText());
    return parameterNames(st.handle());
}

void Query::setDataSource(DataSource* source)
{
    if (paramSource_ && listenerId_)
        paramSource_->removeListener(listenerId_);
    paramSource_ = source;
    listenerId_ = 0;
    if (paramSource_) {
        DataSource::Listener listener;
        listener.dataChanged = [this] { sourceMoved(); };
        listener.fieldChanged = [this](Field*) { sourceMoved(); };
        listener.sourceGone = [this] {
            paramSource_ = nullptr;
            listenerId_ = 0;
        };
        listenerId_ = paramSource_->addListener(std::move(listener));
    }
}

void Query::sourceMoved()
{
    // Re-run only when a parameter the source supplies has another value.
    if (!active() || sourceValues() == lastSourceValues_)
        return;
    close();
    open();
}

QVariantMap Query::sourceValues() const
{
    QVariantMap values;
    if (!paramSource_ || !paramSource_->dataSet() || !paramSource_->dataSet()->active())
        return values;
    for (const QString& name : paramNames_)
        if (!params_.contains(name))
            if (Field* f = paramSource_->dataSet()->findField(name))
                values.insert(name, f->value());
    return values;
}

QVariantMap Query::boundValues() const
{
    QVariantMap values;
    if (paramSource_ && paramSource_->dataSet()) {
        const DataSet& source = *paramSource_->dataSet();
        if (source.active())
            for (Field* f : source.fields())
                values.insert(f->name(), f->value());
    }
    for (auto it = params_.constBegin(); it != params_.constEnd(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

void Query::prepare()
{
    if (!database())
        throw DatabaseError(QStringLiteral("%1: No database").arg(name()));
    Statement st(database()->connection(), statementText());
}

void Query::execSql()
{
    if (!database())
        throw DatabaseError(QStringLiteral("%1: No database").arg(name()));
    Statement st(database()->connection(), statementText());
    st.bindNamed(boundValues());
    if (sqlite3_stmt_readonly(st.handle())) {
        while (st.step()) {
        }
        rowsAffected_ = 0;
        return;
    }
    rowsAffected_ = st.execWrite();
}

// ---------------------------------------------------------------- storage: the result, read once per open

void Query::openStorage()
{
    if (!database())
        throw DatabaseError(QStringLiteral("%1: No database").arg(name()));
    Statement st(database()->connection(), statementText());
    st.bindNamed(boundValues());
    sqlite3_stmt* h = st.handle();
    paramNames_ = parameterNames(h);
    lastSourceValues_ = sourceValues();
    const int columns = sqlite3_column_count(h);
    if (columns == 0)
        throw DatabaseError(QStringLiteral("%1: The statement returns no rows; use execSql").arg(name()));

    std::vector<std::vector<QVariant>> raw;
    while (st.step()) {
        std::vector<QVariant> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row[size_t(c)] = readColumnAsIs(h, c);
        raw.push_back(std::move(row));
    }

    // Fields made from the columns last time belong to that statement, not to this one.
    if (autoFields_)
        clearFields();
    const bool declareFields = fields().empty();
    autoFields_ = declareFields;
    std::vector<int> fieldOfColumn(size_t(columns), -1);
    for (int c = 0; c < columns; ++c) {
        const QString columnName = QString::fromUtf8(sqlite3_column_name(h, c));
        if (declareFields) {
            const char* declared = sqlite3_column_decltype(h, c);
            std::optional<FieldKind> kind = declared ? kindOfColumnType(QString::fromUtf8(declared)) : std::nullopt;
            if (!kind) {
                kind = FieldKind::Float;   // an expression: judge by its values
                for (const auto& row : raw) {
                    const QVariant& v = row[size_t(c)];
                    if (v.isNull())
                        continue;
                    kind = v.typeId() == QMetaType::LongLong ? FieldKind::Integer
                           : v.typeId() == QMetaType::Double ? FieldKind::Float
                           : v.typeId() == QMetaType::QByteArray ? FieldKind::Blob
                                                                 : FieldKind::Memo;
                    break;
                }
            }
            if (findField(columnName))
                continue;   // a repeated column name: the first one wins
            fieldOfColumn[size_t(c)] = makeField(columnName, *kind, *kind == FieldKind::String ? 255 : 0, FieldRole::Data)->index();
        } else if (Field* f = findField(columnName)) {
            fieldOfColumn[size_t(c)] = f->index();
        }
    }
    for (Field* f : fields()) {
        if (!f->isData())
            continue;
        bool present = false;
        for (int idx : fieldOfColumn)
            present = present || idx == f->index();
        if (!present)
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(name(), f->name()));
    }

    rows_.clear();
    rowsExamined_ = 0;
    rows_.reserve(raw.size());
    for (size_t r = 0; r < raw.size(); ++r) {
        Row row{qint64(r) + 1, std::vector<QVariant>(fields().size())};
        for (int c = 0; c < columns; ++c) {
            const int f = fieldOfColumn[size_t(c)];
            if (f >= 0)
                row.values[size_t(f)] = fields()[size_t(f)]->convert(raw[r][size_t(c)]);
        }
        std::vector<QVariant>().swap(raw[r]);   // one copy of the result at a time
        rows_.push_back(std::move(row));
    }
    resolveSortFields({});
}

void Query::closeStorage() { std::vector<Row>().swap(rows_); }

// rows_ hold the result in view order (a query's order is its statement's, so the ids ascend with the
// position), which lets a search start at its anchor instead of at the first row: a walk costs one
// look per step, not one per row before it.
size_t Query::startOf(const Seek& seek) const
{
    const size_t n = rows_.size();
    // Held in id order only while no sort fields reorder the view: then search from an end.
    if (seek.anchor.empty() || !sortFields().empty())
        return seek.forward ? 0 : n;
    // Forward: the first row the anchor lets through; backward: one past the last such row.
    const bool inclusive = seek.inclusive;
    const bool forward = seek.forward;
    auto before = [&](const Row& row) {
        const int c = compareToAnchor(row, seek.anchor);
        return forward ? (inclusive ? c < 0 : c <= 0) : (inclusive ? c <= 0 : c < 0);
    };
    return size_t(std::partition_point(rows_.begin(), rows_.end(), before) - rows_.begin());
}

bool Query::viewIsWhole() const
{
    return !masterBlocksView() && rangeFrom().empty() && rangeTo().empty() && viewConditions().empty();
}

bool Query::fetch(const Seek& seek, const RowFilter& accept, Row& out)
{
    if (masterBlocksView())
        return false;
    const size_t start = startOf(seek);
    auto take = [&](const Row& row) {
        ++rowsExamined_;
        if (!rowInView(row) || !rowMatches(row, seek))
            return false;
        if (accept && !accept(row))
            return false;
        out = row;
        return true;
    };
    if (seek.forward) {
        for (size_t k = start; k < rows_.size(); ++k)
            if (take(rows_[k]))
                return true;
    } else {
        for (size_t k = start; k-- > 0;)
            if (take(rows_[k]))
                return true;
    }
    return false;
}

bool Query::fetchById(qint64 id, Row& out)
{
    if (id < 1 || id > qint64(rows_.size()))
        return false;
    out = rows_[size_t(id - 1)];
    return rowInView(out);
}

qint64 Query::countRows(const RowFilter& accept, const Row* before)
{
    const auto end = before ? std::partition_point(rows_.begin(), rows_.end(),
                                                   [before](const Row& row) { return row.id < before->id; })
                            : rows_.end();
    // Nothing narrows the view: the count is a position (record numbers of a grid or a report stay cheap).
    if (!accept && viewIsWhole())
        return qint64(end - rows_.begin());
    qint64 n = 0;
    for (auto it = rows_.begin(); it != end; ++it) {
        ++rowsExamined_;
        if (rowInView(*it) && (!accept || accept(*it)))
            ++n;
    }
    return n;
}

void Query::storeInsert(Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }
void Query::storeUpdate(const Row&, Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }
void Query::storeDelete(const Row&) { throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name())); }

}  // namespace db
