// Entry of the window's tests: Qt's offscreen platform (also while CTest lists
// the tests), one QApplication, and the engines started as the program does.
#include "ProgramEngines.hpp"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    quenvara::StartEngines();
    const int status = RUN_ALL_TESTS();
    quenvara::StopEngines();
    return status;
}
