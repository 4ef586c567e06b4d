// A 20-line sales invoice saved through the rules on a PostgreSQL database over its Unix socket against
// the same on a data folder (SQLite), side by side in one run: the two saves alternate, and each side's
// median over the repetitions is printed with the ratio server / folder. Both commit durably: the folder
// in WAL mode with synchronous=FULL, the server (its own, started here through scripts/pgserver on the
// same disk) with fsync, synchronous_commit and full_page_writes on.
//   bench_store_posting [repetitions (100)]
#include "bench/BenchDataFolder.h"
#include "bench/InvoiceEntry.h"
#include "platform/db/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int lines = 20;
constexpr int warmUp = 5;

// The durable throw-away server, stopped when the run ends.
class Server {
public:
    Server()
    {
        QProcess start;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOLVANE_PG_OPTIONS"), QStringLiteral("-c fsync=on -c synchronous_commit=on -c full_page_writes=on"));
        start.setProcessEnvironment(env);
        start.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        start.start(script(), {QStringLiteral("start"), state.path()});
        if (!start.waitForFinished(120000) || start.exitCode() != 0)
            throw std::runtime_error("the benchmark's database server did not start");
        address = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
        db::Database admin(QStringLiteral("benchAdmin"));
        admin.setPath(address);
        admin.connect();
        admin.execute(QStringLiteral("CREATE DATABASE bench"));
        admin.disconnect();
        address += QStringLiteral(" dbname=bench");   // the later dbname wins
    }
    ~Server() { QProcess::execute(script(), {QStringLiteral("stop"), state.path()}); }

    QString address;

private:
    static QString script() { return QStringLiteral(TOLVANE_SOURCE_DIR "/scripts/pgserver"); }
    QTemporaryDir state;
};

struct Store : BenchDataFolder {
    explicit Store(const QString& server = {})
        : BenchDataFolder("store", server)
    {
        prepareInvoiceStore(dm, lines);
    }
    double saveMs(const char* series)
    {
        QElapsedTimer clock;
        clock.start();
        saveInvoice(dm, benchInvoiceNo(series, next++), lines);
        return double(clock.nsecsElapsed()) / 1e6;
    }
    int next = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    try {
        Server server;
        Store folder;
        Store database(server.address);
        std::vector<double> onFolder, onServer;
        for (int i = 0; i < warmUp + repetitions; ++i) {
            // Each side first in turn, so neither always meets the disk the other just left busy.
            const bool folderFirst = i % 2 == 0;
            const double a = (folderFirst ? folder : database).saveMs("I");
            const double b = (folderFirst ? database : folder).saveMs("I");
            if (i < warmUp)
                continue;
            onFolder.push_back(folderFirst ? a : b);
            onServer.push_back(folderFirst ? b : a);
        }
        const double f = median(onFolder), s = median(onServer);
        std::printf("%d-line invoice saved through the rules, median of %d alternating saves each:\n", lines, repetitions);
        std::printf("  data folder (SQLite, WAL, synchronous=FULL)        %8.2f ms\n", f);
        std::printf("  database server (PostgreSQL, Unix socket, fsync)   %8.2f ms\n", s);
        std::printf("  ratio server / folder                              %8.2f\n", s / f);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_store_posting: %s\n", e.what());
        return 1;
    }
    return 0;
}
