// Writes the stored fields of every table of a table-definition script as a C++ header, at build time:
//   tolvane-stored-fields <Createdb.txt> <output header>
// The record layouts (data/RecordLayouts.cpp) take their stored fields from it, so a new field is one line
// in the script. Each table becomes an array of data::FieldLayout in the script's order, and storedTables
// lists them by file name, all of internal linkage, so that a program may hold the headers of two scripts
// (a test's beside the data library's). The output is written beside and renamed over, so a failed run
// leaves none.
#include "data/TableScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

namespace {

// "stock.db" -> "stock_db"; a table name is letters, digits and underscores with an optional ".db".
QString arrayName(const QString& fileName)
{
    return QString(fileName).replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString header(const std::vector<data::ScriptBlock>& blocks)
{
    QString text;
    QTextStream out(&text);
    out << "// generated from Createdb.txt, do not edit (shell/tools/stored_fields.cpp)\n"
           "#pragma once\n\n"
           "#include \"data/RecordLayouts.h\"\n\n"
           "namespace data::script {\n\n";
    for (const data::ScriptBlock& b : blocks) {
        out << "constexpr FieldLayout " << arrayName(b.fileName) << "[] = {\n";
        for (const db::FieldDef& f : b.def.fields)
            out << "    {\"" << f.name << "\", db::FieldKind::" << db::fieldKindName(f.kind) << ", " << f.size
                << "},\n";
        out << "};\n\n";
    }
    out << "struct StoredTable {\n"
           "    const char* fileName;\n"
           "    std::span<const FieldLayout> fields;\n"
           "};\n\n"
           "constexpr StoredTable storedTables[] = {\n";
    for (const data::ScriptBlock& b : blocks)
        out << "    {\"" << b.fileName << "\", " << arrayName(b.fileName) << "},\n";
    out << "};\n\n}  // namespace data::script\n";
    return text;
}

std::vector<data::ScriptBlock> readScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw data::InstallError(path + QStringLiteral(": cannot be read"));
    std::vector<data::ScriptBlock> blocks;
    data::TableScriptParser parser;
    parser.onEndTable = [&](const data::ScriptBlock& b) { blocks.push_back(b); };
    for (const QString& line : data::scriptLines(file.readAll()))
        parser.feed(line);
    parser.finish();
    return blocks;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tolvane-stored-fields <Createdb.txt> <output header>\n");
        return 2;
    }
    try {
        const QByteArray text = header(readScript(args[0])).toUtf8();
        // An unchanged header is left alone, so a change to the script's indexes or checks compiles nothing.
        QFile existing(args[1]);
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text)
            return 0;
        existing.close();
        QSaveFile output(args[1]);
        if (!output.open(QIODevice::WriteOnly) || output.write(text) < 0 || !output.commit())
            throw data::InstallError(QStringLiteral("cannot write ") + args[1]);
    } catch (const data::InstallError& error) {
        std::fprintf(stderr, "tolvane-stored-fields: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
