// reliability_crash: the crash loop on invoice saves.
//   reliability_crash <data folder> [--seed n] [--kills n] [--random-kills n] [--kind-kills n] [--audit-every n]
// Prints the kills by kill point, the saves acknowledged, the seed and PASS or FAIL (exit 0 or 1).
// Then the loop over every document kind in "<data folder>-kinds": every kill point of a customer's
// openings and of a stock adjustment, and n random kills (20; 0: none of it), with the auditor on a copy
// after every systematic kill and every n-th random one (1; 0: never).
#include "tests/reliability/CrashLoop.h"
#include "tests/reliability/KindsCrash.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2 || a[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: reliability_crash <data folder> [--seed n] [--kills n] [--random-kills n]\n");
        return 2;
    }
    reliability::CrashOptions options;
    options.folder = QDir(a[1]).absolutePath();
    options.driver = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reliability_driver"));
    reliability::KindsCrashOptions kinds;
    kinds.folder = options.folder + QStringLiteral("-kinds");
    kinds.driver = options.driver;
    for (qsizetype i = 2; i + 1 < a.size(); i += 2) {
        if (a[i] == QLatin1String("--seed"))
            options.seed = a[i + 1].toULongLong();
        else if (a[i] == QLatin1String("--kills"))
            options.kills = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--random-kills"))
            options.randomKills = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--kind-kills"))
            kinds.kills = a[i + 1].toInt();
        else if (a[i] == QLatin1String("--audit-every"))
            kinds.auditEvery = a[i + 1].toInt();
    }
    std::printf("crash: seed %llu, data folder %s\n", static_cast<unsigned long long>(options.seed),
                qPrintable(options.folder));
    std::fflush(stdout);
    reliability::CrashReport report;
    try {
        report = reliability::runCrashLoop(options);
    } catch (const std::exception& e) {
        report.problems << QString::fromLocal8Bit(e.what());
    }
    std::printf("kills by kill point:\n");
    for (const auto& [point, count] : report.killsByPoint)
        std::printf("  %-28s %d\n", qPrintable(point), count);
    std::printf("kills %d, saves acknowledged %d, invoices stored %d, the auditor on copies %.1f s\n", report.kills,
                report.acknowledged, report.stored, double(report.auditMs) / 1000);
    for (const QString& p : report.problems)
        std::printf("problem: %s\n", qPrintable(p));
    bool pass = report.problems.isEmpty();
    if (kinds.kills > 0) {
        kinds.seed = options.seed;
        reliability::KindsCrashReport k;
        try {
            k = reliability::runKindsCrash(kinds);
        } catch (const std::exception& e) {
            k.problems << QString::fromLocal8Bit(e.what());
        }
        std::printf("every kind, kills by kill point:\n");
        for (const auto& [point, count] : k.killsByPoint)
            std::printf("  %-32s %d\n", qPrintable(point), count);
        std::printf("random kills by the save under way:\n");
        for (const auto& [kind, count] : k.killsByKind)
            std::printf("  %-28s %d\n", qPrintable(kind), count);
        std::printf("kills %d, steps done before them %d, auditor runs on a copy %d (%.1f s)\n", k.kills, k.steps,
                    k.audited, double(k.auditMs) / 1000);
        for (const QString& p : k.problems)
            std::printf("problem: %s\n", qPrintable(p));
        pass = pass && k.problems.isEmpty();
    }
    std::printf("crash: %s (seed %llu)\n", pass ? "PASS" : "FAIL", static_cast<unsigned long long>(options.seed));
    return pass ? 0 : 1;
}
