// reliability_driver: the posting driver as its own process, started and killed by the crash loop.
//   reliability_driver prepare <folder> [<Createdb.txt>]
//   reliability_driver generate <folder> <seed> <steps> [--kind <kind> --kill-point <n>] [--copy <n>]
//   reliability_driver run <folder> <ack log> <seed> <first step> <steps> [--op <op>] [--kill-point <n>] [--lock <number>] [--copy <n>]
#include "tests/reliability/KindsCrash.h"
#include "tests/reliability/PostingDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

// Chooses a mode from the first argument, each with its own minimum argument count counting the
// program name: prepare 3, generate 5, run 7. Anything shorter or unknown falls through to the
// usage text with exit code 2.
int main(int argc, char** argv)
{
    // The application object is built first because arguments() reads the command line through it.
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() >= 3 && a[1] == QLatin1String("prepare")) {
            // Without a fourth argument, the definition script is Createdb.txt in the folder
            // compiled in as TOLVANE_PROGRAM_FOLDER.
            const QString script = a.size() > 3 ? a[3] : QDir(QStringLiteral(TOLVANE_PROGRAM_FOLDER)).filePath(QStringLiteral("Createdb.txt"));
            reliability::prepareFolder(a[2], script);
            return 0;
        }
        if (a.size() >= 5 && a[1] == QLatin1String("generate")) {
            reliability::GeneratorRun run;
            run.folder = a[2];
            // Unlike prepare, generate takes no script argument and always uses the program
            // folder's Createdb.txt.
            run.definitionScript = QDir(QStringLiteral(TOLVANE_PROGRAM_FOLDER)).filePath(QStringLiteral("Createdb.txt"));
            // The success flags of these conversions are not checked, so a seed or step count that
            // is not a number becomes 0.
            run.seed = a[3].toULongLong();
            run.steps = a[4].toInt();
            // Options are read in pairs from index 5. An unknown flag is skipped together with its
            // value. A trailing flag with no value is ignored because i + 1 must stay inside the
            // list. A repeated flag keeps its last value.
            for (qsizetype i = 5; i + 1 < a.size(); i += 2) {
                if (a[i] == QLatin1String("--kind"))
                    run.kind = a[i + 1];
                else if (a[i] == QLatin1String("--kill-point"))
                    run.killPoint = a[i + 1].toInt();
                else if (a[i] == QLatin1String("--copy"))
                    run.copy = a[i + 1].toInt();
            }
            // The generator's return value becomes the process exit code.
            return reliability::runGenerator(run);
        }
        if (a.size() >= 7 && a[1] == QLatin1String("run")) {
            reliability::DriverRun run;
            run.folder = a[2];
            run.ackLog = a[3];
            run.seed = a[4].toULongLong();
            run.firstStep = a[5].toInt();
            run.steps = a[6].toInt();
            // The same pairwise reading starts at index 7. The --op value goes through opFromName,
            // so its spelling must be one that function accepts.
            for (qsizetype i = 7; i + 1 < a.size(); i += 2) {
                if (a[i] == QLatin1String("--op"))
                    run.firstOp = reliability::opFromName(a[i + 1]);
                else if (a[i] == QLatin1String("--kill-point"))
                    run.killPoint = a[i + 1].toInt();
                else if (a[i] == QLatin1String("--lock"))
                    run.lockFirst = a[i + 1];
                else if (a[i] == QLatin1String("--copy"))
                    run.copy = a[i + 1].toInt();
            }
            // The driver's return value becomes the process exit code.
            return reliability::runDriver(run);
        }
    } catch (const std::exception& e) {
        // Any std::exception from a mode is printed on standard error and gives exit code 1. This
        // keeps it apart from the usage exit code 2.
        std::fprintf(stderr, "reliability_driver: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: reliability_driver prepare <folder> | generate <folder> <seed> <steps> [--kind k --kill-point n] [--copy n] | run <folder> <ack log> <seed> <first step> <steps> "
                         "[--op new|edit|delete|cancel] [--kill-point n] [--lock number] [--copy n]\n");
    return 2;
}
