// The fake core object that the QML tests publish as "ImApi" must offer
// exactly what the real ImServerApi offers QML, and its recorder must record
// and answer as the widget tests rely on.

#include "CoreRecorder.h"
#include "FakeImServerApi.h"
#include "ImServerApi.h"
#include "PendingInterface.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QSize>
#include <QtTest>

namespace
{

// Everything of a class's own meta-object that QML can reach: signals with
// their parameter names (QML handlers use them), public slots and
// invokables with their return types, and properties.
QStringList qmlInterface(const QMetaObject &meta)
{
    QStringList lines;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        if (m.methodType() != QMetaMethod::Signal && m.access() != QMetaMethod::Public)
            continue;
        static const char *const kinds[] = {"method", "signal", "slot", "constructor"};
        QString line = QString::fromLatin1(kinds[m.methodType()]) + QLatin1Char(' ') +
                       QString::fromLatin1(m.typeName()) + QLatin1Char(' ') +
                       QString::fromLatin1(m.methodSignature());
        if (m.methodType() == QMetaMethod::Signal) {
            QStringList names;
            for (const QByteArray &n : m.parameterNames())
                names << QString::fromLatin1(n);
            line += QLatin1Char(' ') + names.join(QLatin1Char(','));
        }
        lines << line;
    }
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty p = meta.property(i);
        lines << QStringLiteral("property %1 %2 read=%3 write=%4 constant=%5 notify=%6")
                     .arg(QString::fromLatin1(p.typeName()), QString::fromLatin1(p.name()))
                     .arg(p.isReadable())
                     .arg(p.isWritable())
                     .arg(p.isConstant())
                     .arg(p.hasNotifySignal() ? QString::fromLatin1(p.notifySignal().methodSignature())
                                              : QString());
    }
    return lines;
}

} // namespace

class TstFakeCore : public QObject
{
    Q_OBJECT

private slots:
    void interfaceMatchesTheRealObject();
    void recordsCallsAndAnswers();
    void languageDefaultsToItsArgument();
    void propertiesReadWhatTheTestSets();
    void emitsSignalsWithConvertedArguments();
};

void TstFakeCore::interfaceMatchesTheRealObject()
{
    QStringList real = qmlInterface(ImServerApi::staticMetaObject);
    QStringList fake = qmlInterface(FakeImServerApi::staticMetaObject);
    QVERIFY(real.contains(QStringLiteral("signal void callQmlLoad(bool,int) flg,sysEN")));
    QVERIFY(real.contains(QStringLiteral("method void LoadLocalfile()")));

    // The pending invokables: the fake has those the real object lacks; one
    // that the real object has by now must match it exactly, and its line
    // is then due for removal.
    QList<PendingInterface::Method> pending;
    QString error;
    QVERIFY2(PendingInterface::load(QStringLiteral(KOVA_PENDING_INTERFACE), pending, &error),
             qPrintable(error));
    QStringList expected = real;
    for (const PendingInterface::Method &m : pending) {
        const QString line = QStringLiteral("method %1 %2").arg(m.returnType, m.signature());
        bool realHasName = false;
        for (int i = ImServerApi::staticMetaObject.methodOffset();
             i < ImServerApi::staticMetaObject.methodCount(); ++i)
            realHasName |= QString::fromLatin1(ImServerApi::staticMetaObject.method(i).name()) == m.name;
        if (realHasName) {
            QVERIFY2(real.contains(line),
                     qPrintable(QStringLiteral("pending \"%1\" differs from ImServerApi's; "
                                               "remove it from pending-interface.txt")
                                    .arg(line)));
            qInfo("pending %s is declared by ImServerApi now: remove its line", qPrintable(m.name));
        } else {
            expected << line;
        }
    }
    expected.sort();
    fake.sort();
    QCOMPARE(fake, expected);
}

void TstFakeCore::recordsCallsAndAnswers()
{
    CoreRecorder recorder;
    FakeImServerApi core(&recorder);
    recorder.setCore(&core);

    QVERIFY(QMetaObject::invokeMethod(&core, "LoadLocalfile"));
    QCOMPARE(recorder.callCount(QStringLiteral("LoadLocalfile")), 1);

    // An invokable that returns something answers what the test set, by
    // value or computed from the arguments.
    const int language = core.metaObject()->indexOfMethod("language(QString)");
    QVERIFY(language >= 0);
    recorder.setHandlerFunction(QStringLiteral("language"), [](const QVariantList &args) {
        return QVariant(QStringLiteral("<%1>").arg(args.value(0).toString()));
    });
    QString answer;
    QVERIFY(core.metaObject()->method(language).invoke(&core, Q_RETURN_ARG(QString, answer),
                                                       Q_ARG(QString, QStringLiteral("OK"))));
    QCOMPARE(answer, QStringLiteral("<OK>"));
    QCOMPARE(recorder.lastArgs(QStringLiteral("language")), QVariantList{QStringLiteral("OK")});
    QCOMPARE(recorder.callNames(),
             (QStringList{QStringLiteral("LoadLocalfile"), QStringLiteral("language")}));

    recorder.clearCalls();
    QCOMPARE(recorder.callCount(QStringLiteral("LoadLocalfile")), 0);

    // The conversions the generated methods rely on.
    QCOMPARE(fakeResult<QJsonArray>(QVariantList{1, QStringLiteral("a")}),
             (QJsonArray{1, QStringLiteral("a")}));
    QVariantMap map;
    map.insert(QStringLiteral("k"), 2);
    QCOMPARE(fakeResult<QJsonObject>(map).value(QStringLiteral("k")).toInt(), 2);
    QCOMPARE(fakeResult<QList<int>>(QVariantList{3, 4.0}), (QList<int>{3, 4}));
    QCOMPARE(fakeResult<QStringList>(QVariantList{QStringLiteral("x")}), QStringList{QStringLiteral("x")});
}

void TstFakeCore::languageDefaultsToItsArgument()
{
    CoreRecorder recorder;
    QCOMPARE(recorder.invoke(QStringLiteral("language"), {QStringLiteral("Exit")}).toString(),
             QStringLiteral("Exit"));
    QVERIFY(!recorder.invoke(QStringLiteral("LoadLocalfile"), {}).isValid());
}

void TstFakeCore::propertiesReadWhatTheTestSets()
{
    CoreRecorder recorder;
    FakeImServerApi core(&recorder);
    recorder.setCore(&core);

    // Before the test sets anything a property reads its type's default.
    QCOMPARE(core.property("windowSize").toSize(), QSize());
    QCOMPARE(core.property("flgRemb").toBool(), false);

    recorder.setPropertyValue(QStringLiteral("windowSize"), QSize(1920, 1080));
    QCOMPARE(core.property("windowSize").toSize(), QSize(1920, 1080));

    // A property QML writes is stored and can be read back by the test.
    QVERIFY(core.setProperty("flgRemb", true));
    QCOMPARE(recorder.value(QStringLiteral("flgRemb")).toBool(), true);
    QCOMPARE(core.property("flgRemb").toBool(), true);

    recorder.reset();
    QCOMPARE(core.property("flgRemb").toBool(), false);
}

void TstFakeCore::emitsSignalsWithConvertedArguments()
{
    CoreRecorder recorder;
    FakeImServerApi core(&recorder);
    recorder.setCore(&core);

    QSignalSpy load(&core, &FakeImServerApi::callQmlLoad);
    QVERIFY(recorder.emitSignalValues(QStringLiteral("callQmlLoad"), {true, 7.0}));
    QCOMPARE(load.count(), 1);
    QCOMPARE(load.at(0).at(1).toInt(), 7);

    QSignalSpy cycle(&core, &FakeImServerApi::callQmlRefreshCycle);
    QVariantMap object;
    object.insert(QStringLiteral("obj"), QStringLiteral("cycle"));
    QVERIFY(recorder.emitSignalValues(QStringLiteral("callQmlRefreshCycle"), {object}));
    QCOMPARE(cycle.count(), 1);
    QCOMPARE(cycle.at(0).at(0).toJsonObject().value(QStringLiteral("obj")).toString(),
             QStringLiteral("cycle"));

    QSignalSpy progress(&core, &FakeImServerApi::callDownProgress);
    QVERIFY(recorder.emitSignalValues(QStringLiteral("callDownProgress"), {0.5}));
    QCOMPARE(progress.at(0).at(0).toFloat(), 0.5f);

    // No such signal, or not with that many arguments.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no signal")));
    QVERIFY(!recorder.emitSignalValues(QStringLiteral("callQmlLoad"), {true}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no signal")));
    QVERIFY(!recorder.emitSignalValues(QStringLiteral("noSuchSignal"), {}));
}

QTEST_GUILESS_MAIN(TstFakeCore)
#include "tst_fakecore.moc"
