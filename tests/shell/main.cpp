// The shell's tests run offscreen inside one QApplication, with cheap password hashes.
// Started with --hold-data-folder <folder>, the binary is instead a second copy of the program that stays
// connected to the data folder until its standard input closes. Started with --write-in-data-folder
// <folder> <code> [install], it installs the tables first when asked, writes a company row of that code
// and a template <code>.RTM, says "written" and likewise stays connected until its standard input closes (another account's copy).
#include "data/DataUpgrade.h"
#include "data/UsersPassword.h"
#include "platform/db/Database.h"
#include "platform/report/TemplateLocator.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

namespace {

int holdDataFolder(const char* folder) {
    db::Database database;
    database.setPath(QString::fromLocal8Bit(folder));
    database.connect();
    std::printf("connected\n");
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

int writeInDataFolder(const char* folder, const char* code, bool install) {
    try {
        db::Database database;
        database.setPath(QString::fromLocal8Bit(folder));
        database.connect();
        if (install) data::upgradeData(database, QStringLiteral(TOLVANE_SOURCE_DIR "/programfolder/Createdb.txt"), nullptr);
        database.execute(QStringLiteral("INSERT INTO \"company\" (\"CoCode\") VALUES (:Code)"),
                         {{QStringLiteral("Code"), QString::fromLocal8Bit(code)}});
        QFile layout(report::templateSavePath(QString::fromLocal8Bit(code) + QStringLiteral(".RTM"),
                                              QString::fromLocal8Bit(folder)));
        if (!layout.open(QIODevice::WriteOnly) || layout.write("{}") != 2)
            throw std::runtime_error(layout.errorString().toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("written\n");
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hold-data-folder") == 0) return holdDataFolder(argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--write-in-data-folder") == 0)
        return writeInDataFolder(argv[2], argv[3], argc == 5 && std::strcmp(argv[4], "install") == 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setPasswordHashCost(PasswordHashCost::Minimum);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
