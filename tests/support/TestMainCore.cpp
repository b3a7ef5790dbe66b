/*
 * Sets up the temporary user folders, then the Qt application, then runs the tests.
 */
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnvironment::UseTemporaryUserFolders();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("WEXA");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
