#include "ImServerApi.h"
#include "NetnsGuard.h"

#include <QUdpSocket>
#include <QtTest>

class TstCoreObject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signalTable();
    void startAnnouncement();
    void initialProperties();
    void chooseLocalIp_data();
    void chooseLocalIp();
    void byteHelpers_data();
    void byteHelpers();
};

void TstCoreObject::initTestCase()
{
    NetnsGuard::require();
}

static QString describe(const QMetaMethod &m)
{
    QStringList args;
    const QList<QByteArray> types = m.parameterTypes();
    const QList<QByteArray> names = m.parameterNames();
    for (int i = 0; i < types.size(); ++i)
        args << QString::fromLatin1(types.at(i) + ' ' + names.value(i));
    return QString::fromLatin1(m.name()) + QLatin1Char('(') + args.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

// QML handlers read signal arguments by name, so the names are part of the
// interface, as are the order and the types.
void TstCoreObject::signalTable()
{
    const QStringList expected = {
        QStringLiteral("callQmlRefeshPanel(int p)"),
        QStringLiteral("callQmlSwitchPanel(int p)"),
        QStringLiteral("callQmlUpdateSignalGroup()"),
        QStringLiteral("callQmlLastMsg(QVariantMap msgMap)"),
        QStringLiteral("callQmlInitPanel()"),
        QStringLiteral("callQmlClearPanel()"),
        QStringLiteral("callQmlLogin(bool flg)"),
        QStringLiteral("callQmlLoad(bool flg, int sysEN)"),
        QStringLiteral("callQmlRefreshSlider(QVariantMap sliderMap)"),
        QStringLiteral("callQmlRefreshButton(QVariantMap buttonMap)"),
        QStringLiteral("callQmlRefreshButtonAct(QVariantMap buttonMap)"),
        QStringLiteral("callQmlRefreshMatrix(QVariantMap _map)"),
        QStringLiteral("callQmlRefreshListen(QString uuid, int value)"),
        QStringLiteral("callQmlRefreshOSD(QString _map)"),
        QStringLiteral("callQmlRefreshCycle(QJsonObject json_obj)"),
        QStringLiteral("callQmlRefreshScene(QString sceneId)"),
        QStringLiteral("callQmlScenesMsg(QJsonObject sceneObject)"),
        QStringLiteral("callQmlAddScene(QVariantMap sceneMap)"),
        QStringLiteral("callQmlAddScenes(QString panelId, QStringList sceneIds, QStringList sceneNames)"),
        QStringLiteral("callQmlCreatePage(QString pageId)"),
        QStringLiteral("callQmlCreatePanel(int pageIndex, QVariantMap panelMap)"),
        QStringLiteral(
            "callQmlCreateButton(int pageIndex, QVariantMap buttonMap, QVariantMap buttonState0Map, "
            "QVariantMap buttonState1Map)"),
        QStringLiteral("callQmlCreatePreview(int pageIndex, QStringList groups, QVariantMap previewMap)"),
        QStringLiteral("callQmlCreateRect(int pageIndex, QVariantMap rectMap)"),
        QStringLiteral("callQmlCreateSlider(int pageIndex, QVariantMap sliderMap)"),
        QStringLiteral("callQmlCreateListen(int pageIndex, QVariantMap listenMap)"),
        QStringLiteral("callQmlCreateText(int pageIndex, QVariantMap textMap)"),
        QStringLiteral("callQmlCreateList(int pageIndex, QVariantMap listMap)"),
        QStringLiteral("callQmlCreateMatrix(int pageIndex, QVariantMap matrixMap)"),
        QStringLiteral("callQmlCreateSearchBox(int pageIndex, QVariantMap searchMap)"),
        QStringLiteral("callQmlCreateLogin(QVariantMap _Map)"),
        QStringLiteral("callQmlMoveBlock(int p, int wId, int x, int y, int w, int h)"),
        QStringLiteral("callQmlAddBlock(QString panelId, QVariantMap blockMap)"),
        QStringLiteral("callQmlClearBlock(QString panelId)"),
        QStringLiteral("callDownProgress(float percent)"),
        QStringLiteral("callQmlSignalMsg(QVariantMap signalMap)"),
        QStringLiteral("callCustomProtocol(QString func, QStringList params)"),
        QStringLiteral("callLoginMsgError(QString msg)"),
        QStringLiteral("callQmlRefreshIPCList(int group)"),
        QStringLiteral("callQmlAudioEvent(QString eventName, QString eventID, int nextTime)"),
        QStringLiteral("callQmlVideoEvent(QString eventName, int nextTime, QString ip, int port)"),
        QStringLiteral("callQmlEventOver(QString cmd)"),
        QStringLiteral("putfile(QString file_name, QByteArray file_data, QString ip)"),
    };
    const QMetaObject &mo = ImServerApi::staticMetaObject;
    QStringList actual;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() == QMetaMethod::Signal)
            actual << describe(m);
    }
    QCOMPARE(actual, expected);
    // Every signal is public, so QML sees it.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() == QMetaMethod::Signal)
            QCOMPARE(m.access(), QMetaMethod::Public);
    }
}

// The constructor announces the client with the 5 bytes "start" to the
// limited broadcast address, port 41234.
void TstCoreObject::startAnnouncement()
{
    QUdpSocket listener;
    QVERIFY(listener.bind(QHostAddress::AnyIPv4, 41234, QAbstractSocket::ShareAddress));
    ImServerApi api;
    QTRY_VERIFY_WITH_TIMEOUT(listener.hasPendingDatagrams(), 5000);
    QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
    QHostAddress from;
    listener.readDatagram(datagram.data(), datagram.size(), &from);
    QCOMPARE(datagram, QByteArray("start"));
}

void TstCoreObject::initialProperties()
{
    ImServerApi api;
    QCOMPARE(api.property("windowSize").toSize(), QSize(-1, -1));
    QCOMPARE(api.property("system").toInt(), 0);
    QCOMPARE(api.property("panelNum").toInt(), 0);
    QCOMPARE(api.property("currentPage").toInt(), 0);
    QCOMPARE(api.property("selPanel").toString(), QString());
    QCOMPARE(api.property("flgLine").toBool(), true);
    QCOMPARE(api.property("flgRemb").toBool(), false);
    // Writes store the value and nothing else.
    QVERIFY(api.setProperty("flgRemb", true));
    QVERIFY(api.setProperty("selPanel", QStringLiteral("3")));
    QCOMPARE(api.property("flgRemb").toBool(), true);
    QCOMPARE(api.property("selPanel").toString(), QStringLiteral("3"));
    const QMetaObject &mo = ImServerApi::staticMetaObject;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        QVERIFY2(!mo.property(i).hasNotifySignal(), mo.property(i).name());
}

void TstCoreObject::chooseLocalIp_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("last qualifying wins")
        << QStringList{QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.7"), QStringLiteral("127.0.0.1")}
        << QStringLiteral("10.0.0.7");
    QTest::newRow("link-local never")
        << QStringList{QStringLiteral("10.1.1.1"), QStringLiteral("169.254.3.4")}
        << QStringLiteral("10.1.1.1");
    QTest::newRow("127.0. anywhere in the text")
        << QStringList{QStringLiteral("10.127.0.5"), QStringLiteral("::1")} << QString();
    QTest::newRow("IPv6 only") << QStringList{QStringLiteral("fe80::1"), QStringLiteral("::1")} << QString();
    QTest::newRow("none") << QStringList{} << QString();
}

void TstCoreObject::chooseLocalIp()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, chosen);
    QList<QHostAddress> list;
    for (const QString &a : addresses)
        list << QHostAddress(a);
    QCOMPARE(ImServerApi::chooseLocalIp(list), chosen);
}

// getWInt: the value's hexadecimal text padded to four characters, read
// back as two bytes, low pair first; ReverseData reverses the bytes.
void TstCoreObject::byteHelpers_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("reversed");
    QTest::newRow("one") << 1 << QByteArray("\x01\x00", 2) << QByteArray() << QByteArray();
    QTest::newRow("4660") << 4660 << QByteArray("\x34\x12") << QByteArray("a") << QByteArray("a");
    QTest::newRow("zero") << 0 << QByteArray("\x00\x00", 2) << QByteArray("ab\0c", 4)
                          << QByteArray("c\0ba", 4);
    QTest::newRow("65535") << 65535 << QByteArray("\xff\xff") << QByteArray("xyz") << QByteArray("zyx");
    // Five hexadecimal digits: characters 3-4 and 1-2 of "10000".
    QTest::newRow("65536") << 65536 << QByteArray("\x00\x10", 2) << QByteArray() << QByteArray();
    // "00-1": the pair "-1" reads as -1, its low byte 0xff.
    QTest::newRow("minus one") << -1 << QByteArray("\xff\x00", 2) << QByteArray() << QByteArray();
}

void TstCoreObject::byteHelpers()
{
    QFETCH(int, num);
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, reversed);
    ImServerApi api;
    QByteArray out;
    QVERIFY(QMetaObject::invokeMethod(&api, "getWInt", Q_RETURN_ARG(QByteArray, out), Q_ARG(int, num)));
    QCOMPARE(out.toHex(), word.toHex());
    QVERIFY(QMetaObject::invokeMethod(&api, "ReverseData", Q_RETURN_ARG(QByteArray, out),
                                      Q_ARG(QByteArray, data)));
    QCOMPARE(out, reversed);
}

QTEST_GUILESS_MAIN(TstCoreObject)
#include "tst_coreobject.moc"
