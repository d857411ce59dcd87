/*
 * Tests ImServerApi in two ways. First, its meta-object interface: signal names, parameter types
 * and parameter names; which slots are private; which invokables are public with their return
 * types; and the default values of its properties. Second, behaviour seen from outside: the
 * "start" broadcast at construction, the "heart" liveness check and the rebuild of the command
 * sockets after a failed send, relaying of every widget create signal, and the two byte helpers.
 * describe() turns a meta-method into "name(type name, ...)". methodsOf() sorts what it finds into
 * the order of an expected list, so a QCOMPARE failure shows exactly which entries are missing or
 * extra. Every test builds its own object; initTestCase requires the private network namespace
 * first.
 */
#include "DatagramRecorder.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"
#include "ScopedLogCapture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

class TstCoreObject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void signalTable();
    void slotTable();
    void invokableTable();
    void heartOnTheCommandPort();
    void failedHeartRebuildsTheCommandSockets();
    void startAnnouncement();
    void initialProperties();
    void everyWidgetKindIsRelayed();
    void byteHelpers_data();
    void byteHelpers();
};

void TstCoreObject::initTestCase()
{
    NetnsGuard::require();
}

// Renders a method as "name(type name, ...)" with no return type, matching both the signal list
// and methodsOf().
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
    // The order here is the declaration order, because signalTable compares the list directly,
    // unlike the slot and invokable tables.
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
        QStringLiteral("callQmlListenWaiting(int pageIndex, QStringList layers)"),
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
    // Starting at methodOffset skips methods of base classes, so only ImServerApi's own
    // declarations are listed.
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

// The methods of one kind, each with its return type, in the order of
// `expected`; a method that is not expected follows at the end. The order of
// declaration is free, so it is not compared.
static QStringList methodsOf(QMetaMethod::MethodType type, const QStringList &expected,
                             QMetaMethod::Access access)
{
    const QMetaObject &mo = ImServerApi::staticMetaObject;
    QStringList found;
    // Walks only ImServerApi's own methods, keeping those of the requested kind.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() != type)
            continue;
        // One of the wrong access matches no expected line.
        found << QString::fromLatin1(m.typeName()) + QLatin1Char(' ') + describe(m) +
                     (m.access() == access ? QString() : QStringLiteral(" of the wrong access"));
    }
    QStringList ordered;
    for (const QString &e : expected) {
        // removeOne takes out only the first match, so a duplicate found entry stays behind and
        // shows up at the end.
        if (found.removeOne(e))
            ordered << e;
    }
    // This equals `expected` only when each expected line was found once and nothing else was. For
    // example, a missing "void LoadConfig()" shortens `ordered`, and an extra slot is appended
    // after the expected ones.
    return ordered + found;
}

// QML calls the invokables by name with positional arguments; the slots are
// private, reached only by the program's own connections and calls.
void TstCoreObject::slotTable()
{
    const QStringList expected = {
        QStringLiteral("void analyzFile(QByteArray _data, bool error)"),
        QStringLiteral("void LoadConfig()"),
        QStringLiteral("QByteArray ReverseData(QByteArray data)"),
        QStringLiteral("QByteArray getWInt(int num)"),
        QStringLiteral("bool WaitForMessage(int time)"),
        QStringLiteral("void RecvformScanSocket()"),
        QStringLiteral("void RecvformSendSocket()"),
        QStringLiteral("void RecvformHostSendSocket()"),
        QStringLiteral("void RecvformUdpSocketFor41237()"),
        QStringLiteral("void listenValue(QString uuid, int value)"),
        QStringLiteral("void downProgress(float percent)"),
        QStringLiteral("void unlockScreen()"),
        QStringLiteral("QString codec2String(QByteArray byte)"),
        QStringLiteral("void socketDisconnet(QAbstractSocket::SocketError s)"),
        QStringLiteral("void tcpSocketError(QAbstractSocket::SocketError s)"),
        QStringLiteral("void loginTimeout()"),
        QStringLiteral("void wakeTimeout()"),
    };
    // Every slot must be private, so QML cannot call any of them by name.
    QCOMPARE(methodsOf(QMetaMethod::Slot, expected, QMetaMethod::Private), expected);
}

void TstCoreObject::invokableTable()
{
    // Return type first, then describe(). Every entry must be public, because QML calls these by
    // name.
    const QStringList expected = {
        QStringLiteral("bool ServerLogin(QString name, QString password, QString ip, QString server_ip)"),
        // Back to the login screen: the last operator's controls and meters end.
        QStringLiteral("void ServerLogout()"),
        QStringLiteral("bool ServerClearWall()"),
        QStringLiteral("void setCurrentPageFromPrivate(int index)"),
        QStringLiteral("bool ServerSwitchLayer(int p, int wId, QString value)"),
        QStringLiteral("bool ServerSetPredraw(int p, bool flg)"),
        QStringLiteral("bool ServerSetPanelFline(int col, int row)"),
        QStringLiteral("bool ServerSetRefresh(int p)"),
        QStringLiteral("bool ServerSetModel(QList<int> m)"),
        QStringLiteral("bool ServerRefresh()"),
        QStringLiteral("void ServerSwitchPage(int index)"),
        QStringLiteral("QVariant searchSignal(QStringList groups, QString str)"),
        QStringLiteral("QVariant getSignalNum(int group)"),
        QStringLiteral("QVariant getMultiSignalNum(int group)"),
        QStringLiteral("QVariantMap getSignalMsg(int index)"),
        QStringLiteral("QVariantMap getMultiSignalMsg(int index)"),
        QStringLiteral("QStringList getSignalIp(int group)"),
        QStringLiteral("QStringList getSignalNames(int group)"),
        QStringLiteral("QStringList getSignalUrl(int group)"),
        QStringLiteral("QString getSignalGroupName(int index)"),
        QStringLiteral("QStringList getPanelDocks()"),
        QStringLiteral("QVariantList getPanelDock(int index)"),
        QStringLiteral("QString getSysMessage(QString value)"),
        QStringLiteral("QString getPanelIDFromIP(QString outIp)"),
        QStringLiteral("QStringList pageNames()"),
        QStringLiteral("QVariantMap getPanelMsg(int index)"),
        QStringLiteral("QString getSignalName(QString ip)"),
        QStringLiteral("void SaveConfig()"),
        QStringLiteral("void ServerSetWindows(QString panel_id, QString cmd)"),
        QStringLiteral("void ServerSetAudios(QString ip, QString cmd)"),
        QStringLiteral("void ServerGetWindows(QString panelId)"),
        QStringLiteral("void ServerGetScenes()"),
        QStringLiteral("void ServerGetScenesMsg(QString panelId)"),
        QStringLiteral("QString ServerSaveScene(QString sceneId, QString name)"),
        QStringLiteral("QString ServerEditScene(QString sceneId, QString name)"),
        QStringLiteral("void ServerDelScene(QString sceneId)"),
        QStringLiteral("void ServerCallScene(QString sceneId, bool flg_yt)"),
        QStringLiteral("void ServerQueryScene(QString sceneId, QString panelId)"),
        QStringLiteral("void ServerCallSceneCycle(QStringList sceneIds, QString secs)"),
        QStringLiteral("void ServerCloseSceneCycle()"),
        QStringLiteral("void ServerSetStatus(QString uuid, QString data)"),
        QStringLiteral("void ServerGetStatus(QString uuid)"),
        QStringLiteral("QString ServerSaveMatrixPreset(QString uuid, QString name, QString data)"),
        QStringLiteral("void ServerDelMatrixPreset(QString uuid, int index, QString data)"),
        QStringLiteral("QStringList ServerCallMatrixPreset(QString uuid, int index)"),
        QStringLiteral("void ServerButtonCmd(QString uuid, QStringList Cmd)"),
        QStringLiteral("void ServerSliderCmd(QString uuid, QString Cmd, float value, int type)"),
        QStringLiteral("void ServerMatrixCmd(QString uuid, QString Cmd, QString xValue, QString yValue)"),
        QStringLiteral("void LoadLocalfile()"),
        QStringLiteral("void makeOSDImage(QVariantMap osdMap)"),
        QStringLiteral("void ServerSetInNodeOSD(QVariantMap osdMap)"),
        QStringLiteral("void showOSD(QVariantMap osdMap)"),
        QStringLiteral("void closeOSD(QVariantMap osdMap)"),
        QStringLiteral("void upLoadBackgroundImage()"),
        QStringLiteral("void serverCropSignal(QString sId, int _x, int _y, int _w, int _h)"),
        QStringLiteral("void serverGetSignalMsg(QString sId)"),
        QStringLiteral("void serverSetSignalSnapDip(QString sId, int type)"),
        QStringLiteral("void serverKVMMouseEvent(QString ip, int button, int x, int y, int wheel)"),
        QStringLiteral("void serverKVMKeyEvent(QString ip, int key, int modifiers)"),
        QStringLiteral("void serverKVMKeyReleasedEvent(QString ip)"),
        QStringLiteral("void serverInLabelStartPtEvent(QString ip, int x, int y, int w, QString clr)"),
        QStringLiteral("void serverInLabelToPtEvent(QString ip, int x, int y)"),
        QStringLiteral("void serverInLabelRectEvent(QString ip, int x, int y, int w, int h)"),
        QStringLiteral("void serverInLabelClearEvent(QString ip)"),
        QStringLiteral("void serverInLabelStartEvent(QString ip)"),
        QStringLiteral("void serverInLabelEndEvent(QString ip)"),
        QStringLiteral("void serverGetHostFileInfo(QString venc_ip)"),
        QStringLiteral("QJsonArray serverQueryHostFileInfo(QString venc_ip, QString pid)"),
        QStringLiteral("void serverControlHostFile(int type, QString id, QString cmd, QString ip)"),
        QStringLiteral("QString serverQueryHostIpFromVenc(QString venc_ip)"),
        QStringLiteral("QString language(QString str)"),
        QStringLiteral("void serverAudioEvent(QString eventID, bool select, int time)"),
        QStringLiteral("void serverVideoEvent(QString srcIP, int time, QString ip, int port)"),
        QStringLiteral("bool checkPermission(QString panel_id)"),
    };
    QCOMPARE(methodsOf(QMetaMethod::Method, expected, QMetaMethod::Public), expected);
}

namespace
{

// Reads one datagram at its pending size. Callers use it only after hasPendingDatagrams() is true.
QByteArray readOne(QUdpSocket &socket)
{
    QByteArray datagram(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(datagram.data(), datagram.size());
    return datagram;
}

// One liveness check that works: "heart" reaches this machine's command
// port and nothing is rebuilt.
void expectWorkingHeart(ImServerApi &api)
{
    QUdpSocket listener;
    // ShareAddress lets this listener sit on port 41234 alongside the client's own command socket.
    QVERIFY(listener.bind(QHostAddress::LocalHost, 41234, QAbstractSocket::ShareAddress));
    ScopedLogCapture log;
    // wakeTimeout is a private slot, called directly through the meta-object, so the send has been
    // attempted by the time this returns.
    QVERIFY(QMetaObject::invokeMethod(&api, "wakeTimeout"));
    // QTRY_VERIFY keeps the event loop running, for five seconds at most, until the datagram
    // arrives.
    QTRY_VERIFY(listener.hasPendingDatagrams());
    QCOMPARE(readOne(listener), QByteArray("heart"));
    // Any log line containing "restart" would mean the sockets were rebuilt even though the send
    // worked.
    QVERIFY(log.lines().filter(QStringLiteral("restart")).isEmpty());
}
} // namespace

// The liveness check writes "heart" to this machine's command port; a write
// that works changes nothing.
void TstCoreObject::heartOnTheCommandPort()
{
    QTemporaryDir data;
    ImServerApi api(nullptr, data.path());
    expectWorkingHeart(api);
}

// A command socket that cannot send is replaced: the new one is bound to the
// command port, so the encoders' answers reach QML again, and the next check
// finds it working.
void TstCoreObject::failedHeartRebuildsTheCommandSockets()
{
    QTemporaryDir data;
    ImServerApi api(nullptr, data.path());
    DatagramRecorder failing;
    // Every send through this recorder now reports -1, so the heart write fails.
    failing.setResult(-1);
    api.setDatagramSink(&failing);
    {
        ScopedLogCapture log;
        QVERIFY(QMetaObject::invokeMethod(&api, "wakeTimeout"));
        // Exactly one datagram: the heart itself, with nothing resent inside the same call.
        QCOMPARE(failing.sent().size(), 1);
        QCOMPARE(failing.sent().at(0).data, QByteArray("heart"));
        QCOMPARE(failing.sent().at(0).to(), QStringLiteral("127.0.0.1:41234"));
        QCOMPARE(failing.sent().at(0).channel, UdpChannel::Send);
        // The failure produces exactly one log line naming wakeTimeout, and that line reports the
        // restart.
        const QStringList restart = log.lines().filter(QStringLiteral("wakeTimeout"));
        QCOMPARE(restart.size(), 1);
        QVERIFY(restart.at(0).contains(QStringLiteral("restart")));
    }
    // Back to real sockets, so the rebuilt command socket is the one that receives below.
    api.setDatagramSink(nullptr);

    QSignalSpy settings(&api, &ImServerApi::callQmlSignalMsg);
    QUdpSocket encoder;
    QVERIFY(encoder.bind(QHostAddress(QStringLiteral("127.0.0.5")), 0));
    encoder.writeDatagram(QByteArrayLiteral("[venc]\nkChn0_VI_W=1280\n"),
                          QHostAddress(QStringLiteral("192.0.2.1")), 41234);
    // callQmlSignalMsg carries the "[venc]" settings as a map, so kChn0_VI_W must read "1280".
    QVERIFY(settings.wait(5000));
    QCOMPARE(settings.at(0).at(0).toMap().value(QStringLiteral("kChn0_VI_W")).toString(),
             QStringLiteral("1280"));

    // A second check must now succeed without another restart.
    expectWorkingHeart(api);
}

// The constructor announces the client with the 5 bytes "start" to the
// limited broadcast address, port 41234.
void TstCoreObject::startAnnouncement()
{
    QUdpSocket listener;
    // Bound before the object is constructed, so the constructor's broadcast cannot be missed.
    QVERIFY(listener.bind(QHostAddress::AnyIPv4, 41234, QAbstractSocket::ShareAddress));
    ImServerApi api;
    QTRY_VERIFY_WITH_TIMEOUT(listener.hasPendingDatagrams(), 5000);
    QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
    QHostAddress from;
    // Only the payload is compared; the sender address is read but not checked.
    listener.readDatagram(datagram.data(), datagram.size(), &from);
    QCOMPARE(datagram, QByteArray("start"));
}

// Each widget kind's create signal is one of this object's, with the
// parser's parameters, and is relayed at construction.
void TstCoreObject::everyWidgetKindIsRelayed()
{
    for (const WidgetParser::Kind &kind : WidgetParser::kinds()) {
        // Looks the same signal name up in the parser's meta-object and in ImServerApi's. A
        // missing signal gives an invalid method, which fails the next check.
        const QMetaMethod from = WidgetParser::signalNamed(WidgetParser::staticMetaObject, kind.createSignal);
        const QMetaMethod to = WidgetParser::signalNamed(ImServerApi::staticMetaObject, kind.createSignal);
        QVERIFY2(to.isValid(), kind.createSignal);
        // Names and parameter types and names must match exactly, or QML handlers would read
        // different arguments.
        QCOMPARE(describe(to), describe(from));
    }
    // Quiet capture keeps the construction log out of the test output while it is still searched
    // below.
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    {
        // The object lives only inside this block, so everything its constructor logs is captured
        // before the search.
        ImServerApi api;
    }
    // On failure the message lists every "not relayed" line, naming the unconnected signals.
    QVERIFY2(log.with(QStringLiteral("not relayed")).isEmpty(),
             qPrintable(log.with(QStringLiteral("not relayed")).join(QLatin1Char('\n'))));
}

void TstCoreObject::initialProperties()
{
    ImServerApi api;
    // Before any project, the window size is (-1, -1) and every counter is 0.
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
    // No property has a notify signal, so QML cannot be told when any of them changes.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        QVERIFY2(!mo.property(i).hasNotifySignal(), mo.property(i).name());
}

// getWInt: the value's hexadecimal text padded to four characters, read
// back as two bytes, low pair first; ReverseData reverses the bytes.
void TstCoreObject::byteHelpers_data()
{
    QTest::addColumn<int>("num");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("reversed");
    // 1 gives "0001"; characters 3-4 then 1-2 give the bytes 0x01, 0x00. An empty array reverses
    // to itself.
    QTest::newRow("one") << 1 << QByteArray("\x01\x00", 2) << QByteArray() << QByteArray();
    // 4660 is 0x1234, giving "1234" and so the bytes 0x34, 0x12. A single byte reverses to itself.
    QTest::newRow("4660") << 4660 << QByteArray("\x34\x12") << QByteArray("a") << QByteArray("a");
    // The embedded NUL survives both directions, so the helper works on bytes, not on C strings.
    QTest::newRow("zero") << 0 << QByteArray("\x00\x00", 2) << QByteArray("ab\0c", 4)
                          << QByteArray("c\0ba", 4);
    // 65535 gives "ffff", the largest value that fits in four digits.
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
    // getWInt is a private slot, reachable only through the meta-object.
    QVERIFY(QMetaObject::invokeMethod(&api, "getWInt", Q_RETURN_ARG(QByteArray, out), Q_ARG(int, num)));
    // Compared as hex so that a mismatch prints readable digits instead of raw bytes.
    QCOMPARE(out.toHex(), word.toHex());
    QVERIFY(QMetaObject::invokeMethod(&api, "ReverseData", Q_RETURN_ARG(QByteArray, out),
                                      Q_ARG(QByteArray, data)));
    QCOMPARE(out, reversed);
}

QTEST_GUILESS_MAIN(TstCoreObject)
#include "tst_coreobject.moc"
