// The shell's tests run offscreen inside one QApplication, with cheap password hashes.
// Started with --hold-data-folder <folder>, the binary is instead a second copy of the program that stays
// connected to the data folder until its standard input closes.
#include "data/UsersPassword.h"
#include "platform/db/Database.h"

#include <QApplication>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--hold-data-folder") == 0) return holdDataFolder(argv[2]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setPasswordHashCost(PasswordHashCost::Minimum);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
