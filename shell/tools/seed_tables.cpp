// Builds the read-only tables beside the program (Function.DB, ACCHART.DB, ...) from their text seeds
// in programfolder/, at build time:
//   tolvane-seed-tables <output file> <seed.txt>...
// A seed is UTF-8 text named after its table ("Function.txt" fills "Function"): lines starting with '#'
// are comments, the first other line names the columns (tab-separated, the first is the primary key),
// every further line is one row. Field classes and widths come from the record layouts; logical values
// are "True" or "False". The output is rebuilt whole, so a failed run leaves no half-filled file.
#include "data/RecordLayouts.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

QVariant seedValue(const data::FieldLayout& field, const QString& text, const QString& where) {
    if (text.isEmpty()) return {};
    if (field.kind == db::FieldKind::Boolean) {
        if (text == QLatin1String("True")) return true;
        if (text == QLatin1String("False")) return false;
        fail(where + QStringLiteral(": logical value must be True or False: ") + text);
    }
    if (db::isIntegerKind(field.kind)) {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!ok) fail(where + QStringLiteral(": not a whole number: ") + text);
        return value;
    }
    if (db::isFloatKind(field.kind)) {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok) fail(where + QStringLiteral(": not a number: ") + text);
        return value;
    }
    if (field.size > 0 && text.size() > field.size)
        fail(where + QStringLiteral(": longer than %1 characters: ").arg(field.size) + text);
    return text;
}

void seedTable(db::Database& database, const QString& seedPath) {
    const QString table = QFileInfo(seedPath).completeBaseName();
    const data::TableLayout* layout = data::findRecordLayout(table, data::TableFolder::Program);
    if (!layout) fail(seedPath + QStringLiteral(": no record layout for the program-folder table ") + table);
    QFile file(seedPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) fail(seedPath + QStringLiteral(": cannot be read"));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    QList<const data::FieldLayout*> columns;
    QStringList quoted, params;
    int lineNumber = 0;
    db::Transaction transaction(database);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        const QString where = QStringLiteral("%1:%2").arg(seedPath).arg(lineNumber);
        if (columns.isEmpty()) {
            db::TableDef def;
            def.name = table;
            for (const data::FieldLayout& field : layout->fields)
                if (field.stored()) def.fields.append({QString::fromLatin1(field.name), field.kind, field.size, false});
            for (const QString& name : cells) {
                const data::FieldLayout* field = layout->field(name);
                if (!field || !field->stored()) fail(where + QStringLiteral(": no field ") + name + QStringLiteral(" in ") + table);
                columns.append(field);
                quoted.append(QLatin1Char('"') + QString::fromLatin1(field->name) + QLatin1Char('"'));
                params.append(QStringLiteral(":c%1").arg(params.size()));
            }
            def.indexes.append({QString(), QString::fromLatin1(columns.front()->name),
                                db::IndexDef::Primary | db::IndexDef::Unique});
            database.createTable(def);
            continue;
        }
        if (cells.size() != columns.size())
            fail(where + QStringLiteral(": %1 values for %2 columns").arg(cells.size()).arg(columns.size()));
        QVariantMap values;
        for (int i = 0; i < cells.size(); ++i)
            values.insert(QStringLiteral("c%1").arg(i), seedValue(*columns[i], cells[i], where));
        database.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                             .arg(table, quoted.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                         values);
    }
    if (columns.isEmpty()) fail(seedPath + QStringLiteral(": no column line"));
    transaction.commit();
}

// The connection's side files (write-ahead log, lock files) left beside a database file.
void removeCompanions(const QString& file) {
    const QFileInfo info(file);
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({info.fileName() + QStringLiteral("-*"), info.fileName() + QStringLiteral(".*")},
                                                QDir::Files))
        QFile::remove(folder.filePath(name));
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tolvane-seed-tables <output file> <seed.txt>...\n");
        return 2;
    }
    const QString output = args.front();
    const QFileInfo outputInfo(output);
    const QString building = outputInfo.absoluteDir().filePath(QStringLiteral("building-") + outputInfo.fileName());
    QFile::remove(building);
    try {
        {
            db::Database database(QStringLiteral("programTables"));
            database.setFile(building, false);
            database.connect();
            for (const QString& seed : args.mid(1)) seedTable(database, seed);
            // A read-only reader of a write-ahead-log file would need to write beside it.
            database.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
            database.disconnect();
        }
        removeCompanions(building);
        removeCompanions(output);
        QFile::remove(output);
        if (!QFile::rename(building, output)) fail(QStringLiteral("cannot write ") + output);
    } catch (const std::exception& error) {
        QFile::remove(building);
        removeCompanions(building);
        std::fprintf(stderr, "tolvane-seed-tables: %s\n", error.what());
        return 1;
    }
    return 0;
}
