#pragma once

#include "EngineWarnings.h"

#include <QObject>
#include <QtQuickTest>

class QQmlEngine;

// Set-up of every QML test program (QUICK_TEST_MAIN_WITH_SETUP). Before the
// test files load it publishes, on the engine's root context:
//   "ImApi"      the fake core object (generated from ImServerApi),
//   "FakeCore"   its recorder, which the tests drive,
//   "Harness"    test helpers (screenshot directory, provider requests),
//   "ma", "mainTimer"  stand-ins for the main window's ids,
// and registers the image provider "MyProvider". Every warning of the
// engine fails the test (EngineWarnings).
class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
};

// The entry point of a QML test program with the set-up SetupClass (a
// QmlTestSetup): a warning of the engine that came while no test function
// ran fails the program too.
#define KOVA_QUICK_TEST_MAIN(name, SetupClass)                                                               \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        SetupClass setup;                                                                                    \
        return EngineWarnings::exitCode(quick_test_main_with_setup(argc, argv, #name, nullptr, &setup));     \
    }
