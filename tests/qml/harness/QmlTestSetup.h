#pragma once

#include <QObject>

class QQmlEngine;

// Set-up of every QML test program (QUICK_TEST_MAIN_WITH_SETUP). Before the
// test files load it publishes, on the engine's root context:
//   "ImApi"      the fake core object (generated from ImServerApi),
//   "FakeCore"   its recorder, which the tests drive,
//   "Harness"    test helpers (screenshot directory, provider requests),
//   "ma", "mainTimer"  stand-ins for the main window's ids,
// and registers the image provider "MyProvider".
class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
};
