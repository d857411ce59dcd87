#pragma once

#include <QString>

class QObject;
class QQmlApplicationEngine;
class QQuickWindow;

// The program's main window in a test: the engine set up as the program
// sets it up, and the screenshot folder of the test run.
class MainWindowFixture
{
public:
    // Loads main.qml into the engine with the core object and a new picture
    // provider; the main window, or nullptr when main.qml gave none.
    static QQuickWindow *load(QQmlApplicationEngine &engine, QObject *core);
    // A file of the "screenshots" folder of the build tree (made when
    // missing), beside the test when it runs outside ctest.
    static QString screenshotPath(const QString &name);
};
