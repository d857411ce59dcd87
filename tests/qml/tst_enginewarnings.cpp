// The engine-warning watch (tests/common/EngineWarnings) on a test program
// of its own: this program runs itself a second time as that program (the
// child, below), whose functions give engine warnings at known places, and
// reads its verdict. A watch that only printed the warnings would leave
// the child passing.

#include "EngineWarnings.h"

#include <QCoreApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

namespace
{

const char childVariable[] = "KOVA_ENGINE_WARNINGS_CHILD";

// An object of an engine that is watched, made from text; its own warnings
// come while it is made, its teardown's while the engine goes.
class Watched
{
public:
    explicit Watched(const QByteArray &text)
    {
        EngineWarnings::watch(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.12\n" + text, QUrl(QStringLiteral("qrc:/watched.qml")));
        object.reset(component.create());
    }

    QQmlEngine engine;
    std::unique_ptr<QObject> object;
};

} // namespace

// The child's test functions.
class WatchedFunctions : public QObject
{
    Q_OBJECT
private slots:
    // A binding that throws.
    void bindingWarns()
    {
        Watched w("QtObject { property int n: missing.x }");
        QVERIFY(w.object);
    }
    void quiet()
    {
        Watched w("QtObject { property int n: 1 }");
        QVERIFY(w.object);
    }
    // A handler that throws while its object is taken apart with the engine
    // at the end of the function.
    void teardownWarns()
    {
        Watched w("QtObject { Component.onDestruction: { var o = null; console.log(o.y); } }");
        QVERIFY(w.object);
        w.object.reset();
    }
    void quietAfterTheTeardown() {}
};

class TstEngineWarnings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void verdictOfEachFunction_data();
    void verdictOfEachFunction();
    void warningOutsideAFunctionFailsTheProgram();

private:
    // Runs the child with the functions named (all when none is) and
    // keeps its exit code and output.
    void runChild(const QString &mode, const QStringList &functions, int &code, QString &text);

    int exitCode = -1;
    QString output;
    int lateExitCode = -1;
    QString lateOutput;
};

void TstEngineWarnings::runChild(const QString &mode, const QStringList &functions, int &code, QString &text)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childVariable), mode);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), functions);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    code = child.exitCode();
    text = QString::fromUtf8(child.readAll());
}

void TstEngineWarnings::initTestCase()
{
    runChild(QStringLiteral("functions"), QStringList(), exitCode, output);
    // Only functions that pass, and a warning after the last.
    runChild(QStringLiteral("late"), QStringList{QStringLiteral("quiet")}, lateExitCode, lateOutput);
}

void TstEngineWarnings::verdictOfEachFunction_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("a throwing binding fails its function")
        << QStringLiteral("FAIL!  : WatchedFunctions::bindingWarns() engine warning: qrc:/watched.qml:2: "
                          "ReferenceError: missing is not defined");
    QTest::newRow("a function without a warning passes")
        << QStringLiteral("PASS   : WatchedFunctions::quiet()");
    QTest::newRow("a warning of a teardown fails the function that tore down")
        << QStringLiteral("FAIL!  : WatchedFunctions::teardownWarns() engine warning: qrc:/watched.qml:2: "
                          "TypeError: Cannot read property 'y' of null");
    QTest::newRow("and not the next one")
        << QStringLiteral("PASS   : WatchedFunctions::quietAfterTheTeardown()");
}

void TstEngineWarnings::verdictOfEachFunction()
{
    QFETCH(QString, line);
    QVERIFY2(output.contains(line), qPrintable(output));
    QCOMPARE(exitCode, 2);
}

void TstEngineWarnings::warningOutsideAFunctionFailsTheProgram()
{
    QVERIFY2(lateOutput.contains(QStringLiteral("PASS   : WatchedFunctions::quiet()")),
             qPrintable(lateOutput));
    QVERIFY2(lateOutput.contains(QStringLiteral("engine warning outside a test function: qrc:/watched.qml:2: "
                                                "TypeError: Cannot read property 'z' of null")),
             qPrintable(lateOutput));
    QCOMPARE(lateExitCode, 1);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(childVariable)) {
        WatchedFunctions functions;
        const int result = QTest::qExec(&functions, argc, argv);
        if (qEnvironmentVariable(childVariable) == QLatin1String("late")) {
            // Taken apart after the last function.
            Watched late("QtObject { Component.onDestruction: { var o = null; console.log(o.z); } }");
        }
        return EngineWarnings::exitCode(result);
    }
    TstEngineWarnings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_enginewarnings.moc"
