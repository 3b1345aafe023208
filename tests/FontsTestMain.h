#pragma once

#include "QtFonts.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

// QTEST_MAIN with the program's font start-up before the first widget, as main() has it, so
// that fonts Qt cannot draw the interface with fail the widget tests as they fail the user.
#define KALMORIA_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        if (!QtFonts::start()) {                                                                   \
            std::fputs("FAIL: Qt was not shown the interface's fonts alone\n", stderr);            \
            return 1;                                                                              \
        }                                                                                          \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
