/*
 * Runs the GoogleTest suite under a QApplication, with the user folders and the display platform
 * settled before that object is constructed.
 */
#include "support/TestEnvironment.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnvironment::UseTemporaryUserFolders();
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("WEXA");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
