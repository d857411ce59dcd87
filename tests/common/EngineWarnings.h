#pragma once

#include <QObject>
#include <QStringList>

class QQmlEngine;

// Turns every warning a QML engine reports (a script error in a handler or
// a function, a binding error, a component error) into a failure of the test
// function that is running. A warning that comes while no test function
// runs (while the test files load, between test functions, while the
// engine is torn down) is kept and fails the program at its end
// (exitCode()). console.warn is no engine warning.
class EngineWarnings : public QObject
{
    Q_OBJECT

public:
    // Watches engine for as long as it lives.
    static void watch(QQmlEngine *engine);

    // The warnings that came while no test function ran, oldest first.
    static QStringList unattributed();
    // result, the test program's own exit code, or 1 when it passed but a
    // warning came while no test function ran; those are printed.
    static int exitCode(int result);

private:
    explicit EngineWarnings(QQmlEngine *engine);
};
