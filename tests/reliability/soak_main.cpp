// reliability_soak: several posting drivers on one data folder at once.
//   reliability_soak <data folder> [--seed n] [--copies n] [--documents n]
// Prints documents, retries, master edits and refused saves per copy, the invoices stored, the seed and
// PASS or FAIL (exit 0 or 1).
#include "tests/reliability/Soak.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <exception>

// The data folder must come first and cannot start with a dash, so a flag in first place gives the
// usage text and exit code 2. Options follow as flag-value pairs.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2 || a[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: reliability_soak <data folder> [--seed n] [--copies n] [--documents n]\n");
        return 2;
    }
    reliability::SoakOptions options;
    // The folder is made absolute against the current directory before runSoak receives it.
    options.folder = QDir(a[1]).absolutePath();
    // The driver program is taken as reliability_driver in this executable's own directory, not
    // looked up on the PATH.
    options.driver = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reliability_driver"));
    // Pairs are read from index 2. Unknown flags are skipped with their value, a trailing flag
    // without a value is ignored, and the last of a repeated flag wins.
    for (qsizetype i = 2; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--seed"))
            options.seed = a[i + 1].toULongLong();
        else if (a[i] == QLatin1String("--copies"))
            options.copies = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--documents"))
            options.documents = a[i + 1].toInt();
    }
    std::printf("soak: seed %llu, %d copies x %d documents, data folder %s\n", static_cast<unsigned long long>(options.seed),
                options.copies, options.documents, qPrintable(options.folder));
    // The header line is flushed before the soak starts, so it is already written out while the
    // run is going on.
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    reliability::SoakReport report;
    // If runSoak throws, the report stays default-built and gains the exception text as its only
    // problem, which makes the verdict FAIL.
    try {
        report = reliability::runSoak(options);
    } catch (const std::exception& e) {
        report.problems << QString::fromLocal8Bit(e.what());
    }
    // Each copy gets one line, numbered from 0. The words " of every kind" are added only for
    // copies whose kinds flag is set.
    for (size_t i = 0; i < report.copies.size(); ++i)
        std::printf("  copy %zu%s: documents %d, retries %d, master edits %d, refused %d\n", i,
                    report.copies[i].kinds ? " of every kind" : "", report.copies[i].documents, report.copies[i].retries,
                    report.copies[i].masterEdits, report.copies[i].refused);
    // Elapsed milliseconds are divided by 1000 to give seconds, so 12345 ms prints as 12.3 s.
    std::printf("invoices stored %d, %.1f s\n", report.stored, double(clock.elapsed()) / 1000);
    for (const QString& p : report.problems)
        std::printf("problem: %s\n", qPrintable(p));
    // PASS needs an empty problem list, and the exit code follows the same test: 0 for PASS, 1 for
    // FAIL.
    std::printf("soak: %s (seed %llu)\n", report.problems.isEmpty() ? "PASS" : "FAIL",
                static_cast<unsigned long long>(options.seed));
    return report.problems.isEmpty() ? 0 : 1;
}
