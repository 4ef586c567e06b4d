/*
 * Reads Createdb.txt one line at a time with a one-character state. feed compares each line
 * exactly with the section markers, and a line that changes the state counts only as a marker. Any
 * other line goes to the reader of the current section: the table name, a field, an index or a
 * validity check. The block being built collects the lines, is handed to onEndTable at [End Table]
 * and is then emptied, and finish must follow the last line. Every fatal fault throws InstallError
 * through fail. describeTable and scriptLines work the other way: they write a definition back as
 * script text and split raw bytes into lines.
 */
#include "data/TableScript.h"

#include "data/ValidityBytes.h"

#include <QRegularExpression>
#include <array>

namespace data {
namespace {

// A marker line and the state it sets: a lower-case state closes the section of the matching
// upper-case one, and '#' ends the script.
struct Marker {
    const char* text;
    char state;
};

// In the order they are compared; each line matches at most one.
constexpr std::array<Marker, 9> markers{{
    {"[Table]", 'T'}, {"[Fields]", 'F'}, {"[End Fields]", 'f'}, {"[Indexes]", 'I'},
    {"[End Indexes]", 'i'}, {"[Validity Checks]", 'V'}, {"[End Validity Checks]", 'v'},
    {"[End Table]", 't'}, {"[End]", '#'},
}};

// readIndexLine looks for each word anywhere in the options text, and describeTable writes the
// words in this order.
struct IndexOption {
    const char* word;
    db::IndexDef::Option option;
};

constexpr std::array<IndexOption, 5> indexOptions{{
    {"ixPrimary", db::IndexDef::Primary}, {"ixUnique", db::IndexDef::Unique},
    {"ixDescending", db::IndexDef::Descending}, {"ixCaseInsensitive", db::IndexDef::CaseInsensitive},
    {"ixExpression", db::IndexDef::Expression},
}};

// The text before the first "=" and the text after it; the whole line is the value when there is none.
std::pair<QString, QString> splitAtEquals(const QString& line)
{
    // Only the first "=" splits, so "a=b=c" gives "a" and "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return {QString(), line};
    return {line.left(eq), line.mid(eq + 1)};
}

// The suffix is matched without regard to case, so "Invoice.DB" gives "Invoice", and a name with
// no suffix comes back unchanged.
QString baseTableName(QString fileName)
{
    if (fileName.endsWith(u".db", Qt::CaseInsensitive))
        fileName.chop(3);
    return fileName;
}

}  // namespace

bool TableScriptParser::isValidTableName(const QString& fileName)
{
    // Letters, digits and underscores only, so a table name holds no path separator and no dot
    // except the one before the optional suffix.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]+(\\.[Dd][Bb])?$"));
    return pattern.match(fileName).hasMatch();
}

bool TableScriptParser::isValidFieldName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

void TableScriptParser::reset()
{
    // State '-' means outside any section, and feed passes no line to a reader there.
    state_ = '-';
    lineNo_ = 0;
    inTable_ = false;
    block_ = {};
}

void TableScriptParser::finish()
{
    if (inTable_)
        fail(QStringLiteral("the script ends inside a table block, without its [End Table] line"));
}

void TableScriptParser::fail(const QString& what) const
{
    // fileName is cleared at [Table] and only set by the table-name line, so a fault before that
    // line reports "(none)".
    const QString table = block_.fileName.isEmpty() ? QStringLiteral("(none)") : block_.fileName;
    throw InstallError(QStringLiteral("Createdb.txt line %1, table %2: %3").arg(lineNo_).arg(table, what));
}

void TableScriptParser::feed(QString line)
{
    ++lineNo_;
    // Lines from scriptLines have already lost their CR; this drop serves lines fed from
    // elsewhere.
    if (line.endsWith(u'\r'))
        line.chop(1);
    // A line that leaves the state as it was is content, and it goes to the section reader below.
    // A marker that repeats the current state changes nothing, so it is read as content too: a
    // second [Fields] straight after the first reaches readFieldLine and fails for lacking "=".
    const char before = state_;
    // The line is stored before it is examined, so the [End Table] line is part of the block that
    // is handed on.
    block_.lines << line;

    for (const Marker& m : markers) {
        if (line != QLatin1StringView(m.text))
            continue;
        // A block cut short would be dropped without a word; the run stops at the line that shows it.
        if ((m.state == 'T' || m.state == '#') && inTable_)
            fail(QStringLiteral("the table block has no [End Table] line before this one"));
        state_ = m.state;
        switch (m.state) {
        case 'T':
            inTable_ = true;
            block_.fileName.clear();
            block_.def = {};
            break;
        // A second [Validity Checks] section in one table drops the checks read in the first.
        case 'V':
            block_.def.checks.clear();
            break;
        case 't':
            if (block_.fileName.isEmpty())
                fail(QStringLiteral("the block names no table"));
            // endLine is set before the handler sees the block, and the block is emptied only
            // after the handler returns.
            block_.endLine = lineNo_;
            inTable_ = false;
            if (onEndTable)
                onEndTable(block_);
            block_ = {};
            break;
        default:
            break;
        }
    }
    if (state_ != before)
        return;
    // States 'f', 'i', 'v', 't', '#' and '-' have no reader.
    switch (state_) {
    case 'T': readTableLine(line); break;
    case 'F': readFieldLine(line); break;
    case 'I': readIndexLine(line); break;
    case 'V': readValidityLine(line); break;
    default: break;   // outside a section: ignored
    }
}

void TableScriptParser::readTableLine(const QString& line)
{
    // Only the text after "=" is used and the key is not checked; a line with no "=" is taken
    // whole as the file name.
    const QString fileName = splitAtEquals(line).second;
    // The name is stored before it is checked, so the failure message reports it.
    block_.fileName = fileName;
    if (!isValidTableName(fileName))
        fail(QStringLiteral("\"%1\" is not a valid table name").arg(fileName));
    block_.def.name = baseTableName(fileName);
    if (onStatus)
        onStatus(QStringLiteral("Viewing ") + fileName);
}

void TableScriptParser::readFieldLine(const QString& line)
{
    // For example "Code=1,10,True" gives the name Code, type code 1, size 10 and required.
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        fail(QStringLiteral("field line \"%1\" has no \"=\"").arg(line));
    db::FieldDef field;
    field.name = line.left(eq);
    if (!isValidFieldName(field.name))
        fail(QStringLiteral("\"%1\" is not a valid field name").arg(field.name));
    const qsizetype c1 = line.indexOf(u',', eq + 1);
    const qsizetype c2 = c1 < 0 ? -1 : line.indexOf(u',', c1 + 1);
    if (c2 < 0)
        fail(QStringLiteral("field line \"%1\" needs a type, a size and a required flag").arg(line));
    bool typeOk = false, sizeOk = false;
    const int code = line.mid(eq + 1, c1 - eq - 1).toInt(&typeOk);
    field.size = line.mid(c1 + 1, c2 - c1 - 1).toInt(&sizeOk);
    if (!typeOk || !sizeOk || field.size < 0)
        fail(QStringLiteral("field %1: type and size must be whole numbers").arg(field.name));
    const std::optional<db::FieldKind> kind = db::fieldKindFromCode(code);
    if (!kind)
        fail(QStringLiteral("field %1: %2 is not a field type").arg(field.name).arg(code));
    field.kind = *kind;
    // Only the exact text "True" makes the field required, and everything after the second comma
    // is compared.
    field.required = line.mid(c2 + 1) == u"True";
    // The name is compared with the fields already read in this block.
    if (block_.def.field(field.name))
        fail(QStringLiteral("field %1 is defined twice").arg(field.name));
    block_.def.fields << field;
}

void TableScriptParser::readIndexLine(const QString& line)
{
    // For example "=Code;Date,ixPrimary ixUnique" gives no name, the fields "Code;Date" and the
    // Primary and Unique options.
    const auto [name, rest] = splitAtEquals(line);
    db::IndexDef index;
    const qsizetype comma = rest.indexOf(u',');
    index.fields = comma < 0 ? rest : rest.left(comma);
    const QString options = comma < 0 ? QString() : rest.mid(comma + 1);
    for (const IndexOption& o : indexOptions)
        if (options.contains(QLatin1StringView(o.word)))
            index.options |= o.option;
    // An unnamed index takes the first three characters of its fields text, so "Code;Date" gives
    // "Cod". The check below refuses a result such as "a;b".
    index.name = name.isEmpty() ? index.fields.left(3) : name;
    if (!isValidFieldName(index.name))
        fail(QStringLiteral("\"%1\" is not a valid index name").arg(index.name));
    // Fields are separated by ';' and each must be a valid name, so an empty fields text splits
    // into one empty name and fails.
    const QStringList fields = index.fields.split(u';');
    for (const QString& f : fields)
        if (!isValidFieldName(f))
            fail(QStringLiteral("index %1: \"%2\" is not a valid field name").arg(index.name, f));
    block_.def.indexes << index;
}

// Fills a zero-padded buffer of validityBufferSize bytes from a comma list, keeping the low 8 bits
// of each value. "65,300,x,1" gives 65, 44 and 1 in the first three bytes, with a message for byte
// 3.
QByteArray TableScriptParser::byteBuffer(const QString& list, const QString& field, const QString& check)
{
    QByteArray buffer(validityBufferSize, '\0');
    int position = 0;
    for (const QString& item : list.split(u',')) {
        // Items past the end of the buffer are dropped without being parsed or reported.
        if (position == validityBufferSize)
            break;
        bool ok = false;
        const int value = item.toInt(&ok);
        if (!ok) {
            // the value is skipped; the next one fills the same position
            if (onMessage)
                onMessage(QStringLiteral("Error occurred in \"addByte\" for field %1 %2 check, byte %3")
                              .arg(field, check).arg(position + 1));
            continue;
        }
        buffer[position++] = char(value & 0xFF);
    }
    return buffer;
}

void TableScriptParser::readValidityLine(const QString& line)
{
    // "Field Name=" opens a check group, and every other key applies to the group opened last.
    const auto [key, value] = splitAtEquals(line);
    auto& checks = block_.def.checks;
    if (key == u"Field Name") {
        if (!isValidFieldName(value))
            fail(QStringLiteral("\"%1\" is not a valid field name").arg(value));
        db::ValidityCheck check;
        check.field = value;
        checks << check;
        return;
    }
    if (checks.isEmpty())
        return;   // no group opened yet
    db::ValidityCheck& check = checks.last();
    // Any Required line sets the flag; its value is not read.
    if (key == u"Required")
        check.required = true;
    else if (value.isEmpty())
        return;   // an empty list is no check
    else if (key == u"Minimum")
        check.minimumBytes = byteBuffer(value, check.field, key);
    else if (key == u"Maximum")
        check.maximumBytes = byteBuffer(value, check.field, key);
    else if (key == u"Default")
        check.defaultBytes = byteBuffer(value, check.field, key);
}

QStringList describeTable(const QString& fileName, const db::TableDef& def)
{
    // Fields are written with the numeric code of their kind, the same code readFieldLine reads
    // back.
    QStringList out{QStringLiteral("[Table]"), QStringLiteral("Table Name=") + fileName,
                    QStringLiteral("[Fields]")};
    for (const db::FieldDef& f : def.fields)
        out << QStringLiteral("%1=%2,%3,%4")
                   .arg(f.name)
                   .arg(static_cast<int>(f.kind))
                   .arg(f.size)
                   .arg(f.required ? u"True" : u"False");
    out << QStringLiteral("[End Fields]") << QStringLiteral("[Indexes]");
    for (qsizetype i = 0; i < def.indexes.size(); ++i) {
        const db::IndexDef& index = def.indexes.at(i);
        const bool primary = index.has(db::IndexDef::Primary);
        // The first index is left out unless it is primary, and a primary index is written with an
        // empty name.
        if (i == 0 && !primary)
            continue;
        QString options;
        for (const IndexOption& o : indexOptions)
            if (index.has(o.option))
                options += QLatin1StringView(o.word) + u' ';
        out << (primary ? QString() : index.name) + u'=' + index.fields + u',' + options;
    }
    out << QStringLiteral("[End Indexes]") << QStringLiteral("[Validity Checks]");
    for (const db::ValidityCheck& c : def.checks) {
        // A group with no flag and no byte list is left out; a list that comes back empty writes
        // no key line.
        if (!c.required && !c.minimumBytes && !c.maximumBytes && !c.defaultBytes)
            continue;
        out << QStringLiteral("Field Name=") + c.field;
        if (c.required)
            out << QStringLiteral("Required=True");
        const std::pair<const char*, const std::optional<QByteArray>*> lists[] = {
            {"Minimum=", &c.minimumBytes}, {"Maximum=", &c.maximumBytes}, {"Default=", &c.defaultBytes}};
        for (const auto& [key, bytes] : lists) {
            const QString list = *bytes ? validityByteList(**bytes) : QString();
            if (!list.isEmpty())
                out << QLatin1StringView(key) + list;
        }
    }
    out << QStringLiteral("[End Validity Checks]") << QStringLiteral("[End Table]");
    return out;
}

QStringList scriptLines(const QByteArray& text)
{
    // Splitting on '\n' leaves one empty element after a final newline, and only that one is
    // removed, so "a\r\nb\n" gives "a" and "b".
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();   // the newline that ends the last line
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return lines;
}

}  // namespace data
