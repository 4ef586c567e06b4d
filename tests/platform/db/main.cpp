// The dataset tests, and the second copy of the program that the several-users tests start:
// "<binary> --child <role> <data folder>" runs one role (ChildRoles.cpp) instead of the tests.
#include "ChildRoles.h"

#include <QCoreApplication>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return dbtest::runChild(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
