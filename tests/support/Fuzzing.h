// Fuzz targets: one function per file the program reads from outside, over one input's bytes. Each
// reads the input as the program does and checks what the reader promises: the input is accepted, or
// refused with a clear error, and what is accepted is consistent. A broken promise stops the process
// (fuzzing::fail), so libFuzzer keeps the input; sanitizers stop it on a memory fault.
// The same functions replay every corpus file in the ordinary test run (fuzzing::corpusFiles); the
// libFuzzer entry points are only in the fuzz build (tests/reliability/fuzz/, cmake/Fuzz.cmake).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

[[noreturn]] inline void fail(const char* target, const QString& what)
{
    std::fprintf(stderr, "fuzz target %s: %s\n", target, qPrintable(what));
    std::abort();
}

// Every corpus file of a target, from the source tree `root`: the shipped files its seed list names
// (tests/reliability/fuzz/<target>.seeds, one path a line), the seeds made for it
// (tests/reliability/fuzz/corpus/<target>/) and every input that once failed (tests/fixtures/fuzz/<target>/).
inline QStringList corpusFiles(const QString& root, const QString& target)
{
    const QDir source(root);
    QStringList files;
    QFile seeds(source.filePath(QStringLiteral("tests/reliability/fuzz/%1.seeds").arg(target)));
    if (seeds.open(QIODevice::ReadOnly))
        for (const QByteArray& line : seeds.readAll().split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith('#'))
                files << source.filePath(QString::fromUtf8(line.trimmed()));
    for (const QString& folder : {QStringLiteral("tests/reliability/fuzz/corpus/"), QStringLiteral("tests/fixtures/fuzz/")}) {
        const QDir dir(source.filePath(folder + target));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

// A folder of this process for the files a target reads its input from.
inline QString scratchFolder()
{
    static QTemporaryDir folder;
    return folder.path();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) && file.write(bytes) == bytes.size();
}

// The targets, each beside its reader's tests; the name in brackets is its corpus folder's.
void tableScript(const QByteArray& input);      // [table_script] tests/data/FuzzTableScript.cpp
void languageFile(const QByteArray& input);     // [language_file] tests/platform/lang/FuzzLanguageFile.cpp
void reportTemplate(const QByteArray& input);   // [report_template] tests/platform/report/FuzzTemplate.cpp
void aniCursor(const QByteArray& input);        // [ani_cursor] tests/platform/ui/FuzzAniCursor.cpp
void privateProfile(const QByteArray& input);   // [private_profile] tests/platform/sys/fuzz_private_profile.cpp
void backupArchive(const QByteArray& input);    // [backup_archive] tests/admin/FuzzBackupArchive.cpp

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

}  // namespace fuzzing
