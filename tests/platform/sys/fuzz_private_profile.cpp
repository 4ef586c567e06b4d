/*
 * A fuzz target: it writes the raw input as a settings file in the scratch folder and collects
 * entries to check, four fixed ones plus those named by the input's own "key=" lines. Each entry
 * is read through PrivateProfile, and the run fails if any value exceeds maxValueLength. A second
 * profile then writes one entry in section FuzzWritten and checks that it reads back as written
 * and that every other collected entry still reads as before. A refused write ends the run with no
 * further checks.
 */
#include "tests/support/Fuzzing.h"

#include "platform/sys/PrivateProfile.h"

#include <QDir>
#include <utility>
#include <vector>

// A settings file (ONDREL2.INI, Tolvane.ini): every entry reads as at most maxValueLength characters,
// and writing one entry reads back as written while every other entry reads as before.
void fuzzing::privateProfile(const QByteArray& input)
{
    const QString path = QDir(scratchFolder()).filePath(QStringLiteral("ONDREL2.INI"));
    if (!writeFile(path, input))
        fail("private_profile", QStringLiteral("cannot write ") + path);
    // The entries the program reads, and those the input itself names.
    std::vector<std::pair<QString, QString>> entries = {
        {QStringLiteral("Security"), QStringLiteral("ArchivePassword")}, {QStringLiteral("Start"), QStringLiteral("Language")},
        {QStringLiteral("Invoice"), QStringLiteral("BarCodeReader")}, {QStringLiteral("Backup"), QStringLiteral("Folder")}};
    // Holds the most recent "[...]" header. Keys that appear before any header are paired with an
    // empty section. For example "[A]" gives indexOf(']') = 2, and mid(1, 1) = "A".
    QString section;
    for (const QString& line : QString::fromUtf8(input).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
            section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1);
        else if (t.contains(QLatin1Char('=')) && entries.size() < 24)
            entries.emplace_back(section, t.left(t.indexOf(QLatin1Char('='))));
    }
    const sys::PrivateProfile profile(path);
    std::vector<QString> before;
    for (const auto& [s, k] : entries) {
        before.push_back(profile.readString(s, k, QStringLiteral("<none>")));
        if (before.back().size() > sys::PrivateProfile::maxValueLength)
            fail("private_profile", QStringLiteral("a value of %1 characters").arg(before.back().size()));
    }
    sys::PrivateProfile writable(path);
    if (!writable.writeString(QStringLiteral("FuzzWritten"), QStringLiteral("Entry"), QStringLiteral("value, as written")))
        return;   // refused, changing nothing
    if (writable.readString(QStringLiteral("FuzzWritten"), QStringLiteral("Entry"), QString()) != QLatin1String("value, as written"))
        fail("private_profile", QStringLiteral("the written entry reads otherwise"));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries in the written section are skipped, because the write may have changed them;
        // section names are compared ignoring case, as the reader does.
        if (entries[i].first.compare(QLatin1String("FuzzWritten"), Qt::CaseInsensitive) == 0)
            continue;
        const QString now = writable.readString(entries[i].first, entries[i].second, QStringLiteral("<none>"));
        if (now != before[i])
            fail("private_profile", QStringLiteral("[%1] %2 read \"%3\", after a write elsewhere \"%4\"")
                                        .arg(entries[i].first, entries[i].second, before[i], now));
    }
}
