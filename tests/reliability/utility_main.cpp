// reliability_utilities: the utilities under faults (UtilityCrash.h).
//   reliability_utilities <data folder> [--seed n] [--points n] [--random-kills n] [--steps n] [--only utility]
// Prints the kills by utility and kill point, what each kill left, the seed and PASS or FAIL (exit 0 or 1).
// The same program is the child the loop starts and kills:
//   reliability_utilities child prepare <folder> <archive folder> <seed> <steps>
//   reliability_utilities child damage <folder>
//   reliability_utilities child run <utility> <folder> <archive folder> [--kill-point n]
#include "tests/reliability/UtilityCrash.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

QString definitionScript() { return QDir(QStringLiteral(TOLVANE_PROGRAM_FOLDER)).filePath(QStringLiteral("Createdb.txt")); }

int childMain(int argc, char** argv)
{
    // The year end shows the busy cursor: a window system, but no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() >= 7 && a[2] == QLatin1String("prepare"))
            return reliability::prepareUtilityFolder(a[3], a[4], definitionScript(), a[5].toULongLong(), a[6].toInt());
        if (a.size() >= 4 && a[2] == QLatin1String("damage"))
            return reliability::damageForRebuild(a[3]);
        if (a.size() >= 6 && a[2] == QLatin1String("run")) {
            const int killPoint = a.size() >= 8 && a[6] == QLatin1String("--kill-point") ? a[7].toInt() : 0;
            return reliability::runUtility(a[3], a[4], a[5], definitionScript(), killPoint);
        }
    } catch (const std::exception& e) {
        std::fprintf(stdout, "reliability_utilities child: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: reliability_utilities child prepare|damage|run ...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "child") == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2 || a[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: reliability_utilities <data folder> [--seed n] [--points n] [--random-kills n] "
                             "[--steps n] [--only utility]\n");
        return 2;
    }
    reliability::UtilityCrashOptions options;
    options.folder = QDir(a[1]).absolutePath();
    options.program = QCoreApplication::applicationFilePath();
    for (qsizetype i = 2; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--seed"))
            options.seed = a[i + 1].toULongLong();
        else if (a[i] == QLatin1String("--points"))
            options.points = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--random-kills"))
            options.randomKills = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--steps"))
            options.steps = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--only"))
            options.utilities = a[i + 1].split(QLatin1Char(','));
    }
    std::printf("utilities: seed %llu, data folder %s\n", static_cast<unsigned long long>(options.seed), qPrintable(options.folder));
    std::fflush(stdout);
    reliability::UtilityCrashReport report;
    try {
        report = reliability::runUtilityCrash(options);
    } catch (const std::exception& e) {
        report.problems << QString::fromLocal8Bit(e.what());
    }
    std::printf("kill points each run passes:\n");
    for (const auto& [utility, points] : report.pointsByUtility)
        std::printf("  %-10s %d\n", qPrintable(utility), points);
    std::printf("kills by kill point:\n");
    for (const auto& [point, count] : report.killsByPoint)
        std::printf("  %-32s %d\n", qPrintable(point), count);
    std::printf("what the kills left:\n");
    for (const auto& [utility, text] : report.outcomes)
        std::printf("  %-10s %s\n", qPrintable(utility), qPrintable(text));
    std::printf("kills %d\n", report.kills);
    for (const QString& p : report.problems)
        std::printf("problem: %s\n", qPrintable(p));
    const bool pass = report.problems.isEmpty();
    std::printf("utilities: %s (seed %llu)\n", pass ? "PASS" : "FAIL", static_cast<unsigned long long>(options.seed));
    return pass ? 0 : 1;
}
