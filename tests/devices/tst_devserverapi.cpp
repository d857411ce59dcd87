// The device client against a fake device server on a loopback address,
// inside a private network namespace: the requests it sends, the replies it
// takes, whom it takes them from, and the socket replacement.
#include "BatchTrail.h"
#include "DatagramBudget.h"
#include "DevServerApi.h"
#include "FakeDeviceServer.h"
#include "ListsDump.h"
#include "NetnsGuard.h"

#include <QJsonDocument>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <functional>

using Request = FakeDeviceServer::Request;
using Step = std::function<void(DevServerApi &)>;

// Step must be a registered metatype before QTest::addColumn can use it as a data column; the same
// holds for the request list below.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(QList<FakeDeviceServer::Request>)

namespace QTest
{
// Lets QCOMPARE print a failing Request as its port, a space and its raw bytes; qstrdup is used
// because QTest frees the returned string with delete[].
template <> char *toString(const FakeDeviceServer::Request &r)
{
    return qstrdup(QByteArray(QByteArray::number(r.port) + " " + r.data).constData());
}
} // namespace QTest

namespace
{

const QHostAddress serverAddress(QStringLiteral("127.0.0.2"));
const QString server = QStringLiteral("127.0.0.2");

// A request with bytes no other one has: once the server holds it, every
// request made before it is there too.
const QByteArray marker("{\"ControlNum\":-99,\"Function\":\"marker\",\"Type\":\"Audio\"}");

// The exact bytes the client is expected to send, keys in alphabetical order. Tests compare whole
// requests byte for byte, so any change in key order or spacing fails them.
const QByteArray connectRequest("{\"Type\":\"Connect\",\"Value\":\"getAll\"}");
const QByteArray monitorRequest("{\"Function\":\"getMonitors\",\"Type\":\"hi_platform\"}");
const QByteArray switchQuery("{\"Function\":\"QueryAll\",\"Type\":\"Switch\"}");
const QByteArray audioQuery("{\"Function\":\"QueryAll\",\"Type\":\"Audio\"}");

// Requests to port 51000 carry connect, control and query messages in the test data below.
Request r51000(const char *json)
{
    return Request{51000, QByteArray(json)};
}
// Requests to port 51002 carry the hi_platform monitor messages.
Request r51002(const char *json)
{
    return Request{51002, QByteArray(json)};
}

// Requests sorted by port, each port's in arrival order: the order between
// the two ports is not the order of sending.
QList<Request> byPort(QList<Request> list)
{
    // A stable sort keeps the arrival order inside each port while grouping by port. This lets
    // expected lists be written in sending order and still match.
    std::stable_sort(list.begin(), list.end(),
                     [](const Request &a, const Request &b) { return a.port < b.port; });
    return list;
}

// What the client sent until the marker, without it.
QList<Request> sentBeforeMarker(DevServerApi &api, FakeDeviceServer &fake)
{
    // Sent like any audio control, the marker goes out with no Value key. The result is exactly
    // the marker bytes above, with ControlNum -99 and Function "marker".
    api.ServerContrlAudio(-99, QStringLiteral("marker"), 0);
    // On timeout the result is a one-element list naming the problem. A QCOMPARE against it then
    // fails with readable text instead of an empty list.
    if (!fake.waitFor(marker))
        return {Request{0, QByteArray("marker never arrived")}};
    // take() drains the server, so the next call starts from nothing.
    QList<Request> all = fake.take();
    // Only the marker is removed. A real request that happened to be byte-identical would also go,
    // which is why the marker uses a control number no test sends.
    all.removeAll(Request{51000, marker});
    return byPort(all);
}

// Counts the log lines that report a dropped reply.
int droppedLines = 0;
// The handler installed before countDrops, kept so log output still reaches it.
QtMessageHandler previousHandler = nullptr;
// Counts only lines that start with "device reply from" and also contain "dropped". Every message
// is then passed on unchanged.
void countDrops(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("device reply from")) && message.contains(QLatin1String("dropped")))
        ++droppedLines;
    if (previousHandler)
        previousHandler(type, context, message);
}

// A full connect reply: audios 7 and 8, switches 21 and 22, terminal 51, and audio presets 81 and
// 82 with current 82. In endToEnd the current 82 sits at index 1 of the preset numbers, so
// currentAudioPre reads 1. The absent Camera key leaves the camera list empty.
const QByteArray
    connectReply("{\"Type\":\"Connect\","
                 "\"Audio\":{\"name\":[\"Mic\",\"Hall\"],\"num\":[7,8],\"model\":[\"input\",\"output\"]},"
                 "\"Switch\":{\"name\":[\"Wall\",\"Lights\"],\"num\":[21,22]},"
                 "\"Terminal\":{\"name\":[\"Room A\"],\"num\":[51]},"
                 "\"AudioPre\":{\"name\":[\"Talk\",\"Film\"],\"num\":[81,82],\"current\":82}}");
// Only switch 22 is on, so switch row 1 reads true and row 0 false after this reply.
const QByteArray switchReply("{\"Type\":\"Switch\",\"Function\":\"QueryAll\",\"State\":{\"22\":true}}");
// Audio 7 gets volume 35.5 with flg 1, and audio 8 gets 12 with flg 0. endToEnd shows flg 1 reads
// back as not muted and flg 0 as muted.
const QByteArray audioReply("{\"Type\":\"Audio\",\"Function\":\"QueryAll\",\"Volume\":{\"7\":{\"vol\":35.5,"
                            "\"flg\":1},\"8\":{\"vol\":12,\"flg\":0}}}");
// One monitor group whose path "site/hall" becomes two nested levels. Its dumped tree is
// site(0)[hall(1)[Door(2)=IC-1]], each node tagged with its depth.
const QByteArray
    monitorReply("{\"Type\":\"hi_platform\",\"Function\":\"getMonitors\","
                 "\"Monitors\":[{\"path\":\"site/hall\",\"name\":[\"Door\"],\"index\":[\"IC-1\"]}]}");

} // namespace

// QtTest runs each private slot as a test, pairing every name_data slot with the slot of the same
// name as its data table.
class TstDevServerApi : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void invokables_data();
    void invokables();
    void construction();
    void requests_data();
    void requests();
    void dispatch_data();
    void dispatch();
    void senders_data();
    void senders();
    void refreshKeepsRepliesFlowing();
    void floodLeavesTheLoopRunning();
    void endToEnd();
};

void TstDevServerApi::initTestCase()
{
    // Called once before any test, so every test below runs under whatever NetnsGuard requires.
    NetnsGuard::require();
    // Installed for the whole run. Tests that read droppedLines reset it themselves first.
    previousHandler = qInstallMessageHandler(countDrops);
}

void TstDevServerApi::cleanupTestCase()
{
    // Puts the earlier handler back so nothing calls countDrops after the tests end.
    qInstallMessageHandler(previousHandler);
}

void TstDevServerApi::invokables_data()
{
    // One row per name; every listed name must be a public invokable of DevServerApi.
    QTest::addColumn<QString>("name");
    const char *names[] = {"ServerConnect",
                           "ServerRefresh",
                           "ServerContrlAudio",
                           "ServerContrlCamera",
                           "ServerContrlPreset",
                           "ServerContrlAudioPre",
                           "ServerContrlDVD",
                           "ServerContrlTVbox",
                           "ServerContrlTerminal",
                           "ServerContrlCallTerminal",
                           "ServerContrlSwitch",
                           "ServerPlatfGetRes",
                           "ServerPlatfChangeMonitor",
                           "setCallAddressList",
                           "ServerQueryAudio",
                           "ServerQuerySwitch",
                           "ServerGetAddressList",
                           "getAudiosCount",
                           "getDevListCount",
                           "getCameraName",
                           "getPresetName",
                           "getTerminalName",
                           "getDVDName",
                           "getTVboxName",
                           "getSwitchName",
                           "getWebPageName",
                           "getAudioPreName",
                           "getWebPageUrl",
                           "getAudioNum",
                           "getAudioValue",
                           "getAudioMute",
                           "getAudioStr",
                           "getSwitchState",
                           "getPlatRes",
                           "getAddressRes"};
    for (const char *n : names)
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TstDevServerApi::invokables()
{
    // Every named operation can be called from QML as an invokable method.
    QFETCH(QString, name);
    const QMetaObject &mo = DevServerApi::staticMetaObject;
    int found = 0;
    // Starting at methodOffset looks only at methods DevServerApi declares itself, not those
    // inherited from QObject.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        // Each overload, and each clone moc makes for a default argument, is a separate
        // meta-method with the same name.
        if (QString::fromLatin1(m.name()) != name)
            continue;
        ++found;
        QCOMPARE(m.methodType(), QMetaMethod::Method);
        QCOMPARE(m.access(), QMetaMethod::Public);
    }
    // Exactly one match is required. An overload or default argument under one of these names
    // yields two and fails the row.
    QCOMPARE(found, 1);
}

// The state of a client that has never connected or received a reply: built-in device lists and no
// server address.
void TstDevServerApi::construction()
{
    DevServerApi api;
    // -1 means no terminal row has been made current.
    QCOMPARE(api.currentTerminalRow(), -1);
    QCOMPARE(api.serverIp(), QString());
    QCOMPARE(api.property("currentAudioPre").toInt(), -1);
    // currentAudioPre can be read but not written through the meta-object, so QML cannot set it
    // directly.
    QVERIFY(!DevServerApi::staticMetaObject
                 .property(DevServerApi::staticMetaObject.indexOfProperty("currentAudioPre"))
                 .isWritable());
    // Index 8 is the monitor count, as the monitor tests below show. It and index 7 start at zero.
    QCOMPARE(api.getDevListCount(), QVector<int>({10, 1, 1, 1, 1, 1, 1, 0, 0}));
    QCOMPARE(api.getAudioStr(1, QStringLiteral("Name")), QStringLiteral("音频输出1"));
    QCOMPARE(api.getCameraName(), QStringList{QStringLiteral("摄像头1")});
    QCOMPARE(api.getSwitchName(), QStringList{QStringLiteral("大屏电源")});
    QCOMPARE(api.getPresetName(), QStringList{QStringLiteral("预设1")});
    QCOMPARE(api.getDVDName(), QStringList{QStringLiteral("DVD")});
    QCOMPARE(api.getTerminalName(), QStringList{QStringLiteral("视频终端")});
    QCOMPARE(api.getTVboxName(), QStringList{QStringLiteral("机顶盒")});
    QVERIFY(api.getAudioPreName().isEmpty());
    QVERIFY(api.getWebPageName().isEmpty());
    QVERIFY(api.getWebPageUrl().isEmpty());
    // Ten built-in audio entries, matching the first count above.
    QCOMPARE(api.getAudiosCount(), 10);
}

void TstDevServerApi::requests_data()
{
    // setup runs first and its requests are thrown away. call is measured; sent lists what call
    // must send; refreshes counts callQmlRefeshDev signals during call; check inspects the client
    // afterwards.
    QTest::addColumn<Step>("setup");
    QTest::addColumn<Step>("call");
    QTest::addColumn<QList<Request>>("sent");
    QTest::addColumn<int>("refreshes");
    QTest::addColumn<Step>("check");

    const Step none = [](DevServerApi &) {};
    const Step connected = [](DevServerApi &api) { api.ServerConnect(server); };
    // Connects, then feeds a reply straight into getJson, bypassing the socket so no sender check
    // applies.
    const auto withReply = [](const char *reply) {
        return Step([reply](DevServerApi &api) {
            api.ServerConnect(server);
            api.getJson(QByteArray(reply));
        });
    };

    // A connect sends getAll on 51000 and getMonitors on 51002, and records the server address.
    QTest::newRow("connect") << none << Step([](DevServerApi &api) { QVERIFY(api.ServerConnect(server)); })
                             << QList<Request>{r51000("{\"Type\":\"Connect\",\"Value\":\"getAll\"}"),
                                               r51002(
                                                   "{\"Function\":\"getMonitors\",\"Type\":\"hi_platform\"}")}
                             << 0 << Step([](DevServerApi &api) { QCOMPARE(api.serverIp(), server); });
    QTest::newRow("connect to 0.0.0.0")
        << connected << Step([](DevServerApi &api) { QVERIFY(api.ServerConnect(QStringLiteral("0.0.0.0"))); })
        << QList<Request>{} << 1 << Step([](DevServerApi &api) { QCOMPARE(api.serverIp(), server); });
    // A control sent before any server is known is not queued; only the connect's two requests
    // arrive.
    QTest::newRow("request before connect is lost")
        << none << Step([](DevServerApi &api) {
               api.ServerContrlCamera(0, QStringLiteral("Left"));
               api.ServerConnect(server);
           })
        << QList<Request>{r51000("{\"Type\":\"Connect\",\"Value\":\"getAll\"}"),
                          r51002("{\"Function\":\"getMonitors\",\"Type\":\"hi_platform\"}")}
        << 0 << none;
    // Audio controls pass their first argument through as ControlNum (3 stays 3).
    QTest::newRow("volume")
        << connected
        << Step([](DevServerApi &api) { api.ServerContrlAudio(3, QStringLiteral("Volume"), 0.5); })
        << QList<Request>{r51000(
               "{\"ControlNum\":3,\"Function\":\"Volume\",\"Type\":\"Audio\",\"Value\":0.5}")}
        << 0 << none;
    // A whole-number volume is written as 35, not 35.0.
    QTest::newRow("volume, whole number") << connected << Step([](DevServerApi &api) {
        api.ServerContrlAudio(0, QStringLiteral("Volume"), 35);
    }) << QList<Request>{r51000("{\"ControlNum\":0,\"Function\":\"Volume\",\"Type\":\"Audio\",\"Value\":35}")}
                                          << 0 << none;
    // Mute drops the Value key even when a value is passed.
    QTest::newRow("mute has no value")
        << connected << Step([](DevServerApi &api) { api.ServerContrlAudio(3, QStringLiteral("Mute"), 0.5); })
        << QList<Request>{r51000("{\"ControlNum\":3,\"Function\":\"Mute\",\"Type\":\"Audio\"}")} << 0 << none;
    // Row 0 is looked up in the built-in camera list, whose only entry has number 1. The rows
    // below map the same way: preset 3, DVD 4, terminal 5, TV box 6.
    QTest::newRow("camera") << connected << Step([](DevServerApi &api) {
        api.ServerContrlCamera(0, QStringLiteral("Left"));
    }) << QList<Request>{r51000("{\"ControlNum\":1,\"Function\":\"Left\",\"Type\":\"Camera\"}")}
                            << 0 << none;
    QTest::newRow("camera command in UTF-8")
        << connected << Step([](DevServerApi &api) { api.ServerContrlCamera(0, QStringLiteral("左")); })
        << QList<Request>{r51000("{\"ControlNum\":1,\"Function\":\"\xe5\xb7\xa6\",\"Type\":\"Camera\"}")} << 0
        << none;
    QTest::newRow("preset") << connected << Step([](DevServerApi &api) {
        api.ServerContrlPreset(0, QStringLiteral("Call"));
    }) << QList<Request>{r51000("{\"ControlNum\":3,\"Function\":\"Call\",\"Type\":\"Preset\"}")}
                            << 0 << none;
    QTest::newRow("DVD") << connected << Step([](DevServerApi &api) {
        api.ServerContrlDVD(0, QStringLiteral("Play"));
    }) << QList<Request>{r51000("{\"ControlNum\":4,\"Function\":\"Play\",\"Type\":\"DVD\"}")}
                         << 0 << none;
    QTest::newRow("TV box") << connected << Step([](DevServerApi &api) {
        api.ServerContrlTVbox(0, QStringLiteral("Up"));
    }) << QList<Request>{r51000("{\"ControlNum\":6,\"Function\":\"Up\",\"Type\":\"TVbox\"}")}
                            << 0 << none;
    // Each built-in list has one entry, so row 1 equals the size. Both -1 and 1 are out of range
    // and send nothing.
    QTest::newRow("rows -1 and at the size send nothing") << connected << Step([](DevServerApi &api) {
        const QString cmd = QStringLiteral("Play");
        for (int row : {-1, 1}) {
            api.ServerContrlDVD(row, cmd);
            api.ServerContrlCamera(row, cmd);
            api.ServerContrlPreset(row, cmd);
            api.ServerContrlTVbox(row, cmd);
            api.ServerContrlTerminal(row, cmd);
            api.ServerContrlCallTerminal(row, QStringLiteral("callAddress"));
        }
        // Control goes through only when a preset row exists.
        api.ServerContrlAudioPre(0, cmd); // no audio presets by default
    }) << QList<Request>{} << 0 << none;
    // Row 1 of the reply's preset numbers [11, 12] yields ControlNum 12.
    QTest::newRow("audio preset from the connect reply")
        << withReply(
               "{\"Type\":\"Connect\",\"Audio\":{},\"AudioPre\":{\"name\":[\"a\",\"b\"],\"num\":[11,12]}}")
        << Step([](DevServerApi &api) { api.ServerContrlAudioPre(1, QStringLiteral("Call")); })
        << QList<Request>{r51000("{\"ControlNum\":12,\"Function\":\"Call\",\"Type\":\"AudioPre\"}")} << 0
        << none;
    // Switches are chosen by name, not by row: the built-in switch has number 2.
    QTest::newRow("switch by name") << connected << Step([](DevServerApi &api) {
        api.ServerContrlSwitch(QStringLiteral("大屏电源"), QStringLiteral("On"));
    }) << QList<Request>{r51000("{\"ControlNum\":2,\"Function\":\"On\",\"Type\":\"Switch\"}")}
                                    << 0 << none;
    // With names P, Q, P and numbers 8, 3, 9, the name P resolves to 9. A later entry of the same
    // name wins.
    QTest::newRow("two switches of one name: the later number")
        << withReply("{\"Type\":\"Connect\",\"Audio\":{},\"Switch\":{\"name\":[\"P\",\"Q\",\"P\"],\"num\":[8,"
                     "3,9]}}")
        << Step([](DevServerApi &api) { api.ServerContrlSwitch(QStringLiteral("P"), QStringLiteral("Off")); })
        << QList<Request>{r51000("{\"ControlNum\":9,\"Function\":\"Off\",\"Type\":\"Switch\"}")} << 0 << none;
    // A name not in the switch list sends nothing.
    QTest::newRow("unknown switch") << connected << Step([](DevServerApi &api) {
        api.ServerContrlSwitch(QStringLiteral("Lamp"), QStringLiteral("On"));
    }) << QList<Request>{} << 0 << none;
    // Commands other than Active leave the current terminal row unset.
    QTest::newRow("terminal command")
        << connected << Step([](DevServerApi &api) { api.ServerContrlTerminal(0, QStringLiteral("Mute")); })
        << QList<Request>{r51000("{\"ControlNum\":5,\"Function\":\"Mute\",\"Type\":\"Terminal\"}")} << 0
        << Step([](DevServerApi &api) { QCOMPARE(api.currentTerminalRow(), -1); });
    // Active first asks for the address book of that terminal's number, then sends Active. It
    // empties the address book already held (one entry to none) and makes row 0 current.
    QTest::newRow("Active asks for the address book first")
        << withReply("{\"Type\":\"Terminal\",\"Function\":\"getAddressList\","
                     "\"AddressList\":[{\"path\":\"a\",\"name\":[\"x\"],\"ip\":[\"192.0.2.9\"]}]}")
        << Step([](DevServerApi &api) {
               QCOMPARE(api.lists().addresses.size(), 1);
               api.ServerContrlTerminal(0, QStringLiteral("Active"));
           })
        << QList<Request>{r51000("{\"ControlNum\":5,\"Function\":\"getAddressList\",\"Type\":\"Terminal\"}"),
                          r51000("{\"ControlNum\":5,\"Function\":\"Active\",\"Type\":\"Terminal\"}")}
        << 0 << Step([](DevServerApi &api) {
               QCOMPARE(api.currentTerminalRow(), 0);
               QCOMPARE(api.lists().addresses.size(), 0);
               QCOMPARE(api.getAddressRes(), QJsonArray());
           });
    // setCallAddressList appends each address; callAddress sends them as an array in the order
    // they were added.
    QTest::newRow("call the gathered addresses")
        << connected << Step([](DevServerApi &api) {
               api.setCallAddressList(QStringLiteral("192.0.2.7"));
               api.setCallAddressList(QStringLiteral("192.0.2.8"));
               api.ServerContrlCallTerminal(0, QStringLiteral("callAddress"));
           })
        << QList<Request>{r51000("{\"Address\":[\"192.0.2.7\",\"192.0.2.8\"],\"ControlNum\":5,"
                                 "\"Function\":\"callAddress\",\"Type\":\"Terminal\"}")}
        << 0 << none;
    // Reading the address tree empties the gathered call addresses, so callAddress then sends an
    // empty array.
    QTest::newRow("the address tree empties the gathered addresses")
        << connected << Step([](DevServerApi &api) {
               api.setCallAddressList(QStringLiteral("192.0.2.7"));
               api.getAddressRes();
               api.ServerContrlCallTerminal(0, QStringLiteral("callAddress"));
           })
        << QList<Request>{r51000(
               "{\"Address\":[],\"ControlNum\":5,\"Function\":\"callAddress\",\"Type\":\"Terminal\"}")}
        << 0 << none;
    // stopCallAddress goes out with no Address key.
    QTest::newRow("stop call") << connected << Step([](DevServerApi &api) {
        api.ServerContrlCallTerminal(0, QStringLiteral("stopCallAddress"));
    }) << QList<Request>{r51000("{\"ControlNum\":5,\"Function\":\"stopCallAddress\",\"Type\":\"Terminal\"}")}
                               << 0 << none;
    // Through ServerContrlCallTerminal only callAddress and stopCallAddress send anything.
    QTest::newRow("other call-terminal commands send nothing") << connected << Step([](DevServerApi &api) {
        api.ServerContrlCallTerminal(0, QStringLiteral("Active"));
        api.ServerContrlCallTerminal(0, QStringLiteral("hangUp"));
        api.ServerContrlCallTerminal(0, QString());
    }) << QList<Request>{} << 0 << none;
    // Monitor changes go to port 51002 with the index code and node address.
    QTest::newRow("monitor change")
        << connected << Step([](DevServerApi &api) {
               api.ServerPlatfChangeMonitor(QStringLiteral("IC-1"), QStringLiteral("192.0.2.9"));
           })
        << QList<Request>{r51002(
               "{\"Function\":\"putMonitor\",\"IndexCode\":\"IC-1\",\"NodeIp\":\"192.0.2.9\","
               "\"Type\":\"hi_platform\"}")}
        << 0 << none;
    // An empty index code sends nothing.
    QTest::newRow("monitor change without index code") << connected << Step([](DevServerApi &api) {
        api.ServerPlatfChangeMonitor(QString(), QStringLiteral("192.0.2.9"));
    }) << QList<Request>{} << 0 << none;
    // The monitor list starts with one group from the reply. Asking for monitors again clears it
    // to zero before any answer and resends getMonitors.
    QTest::newRow("monitor list empties the monitors")
        << withReply(monitorReply.constData()) << Step([](DevServerApi &api) {
               QCOMPARE(api.getDevListCount().at(8), 1);
               api.ServerPlatfGetRes();
           })
        << QList<Request>{r51002("{\"Function\":\"getMonitors\",\"Type\":\"hi_platform\"}")} << 0
        << Step([](DevServerApi &api) { QCOMPARE(api.getDevListCount().at(8), 0); });
    // ServerGetAddressList uses its argument as ControlNum directly.
    QTest::newRow("queries")
        << connected << Step([](DevServerApi &api) {
               api.ServerQueryAudio();
               api.ServerQuerySwitch();
               api.ServerGetAddressList(7);
           })
        << QList<Request>{r51000("{\"Function\":\"QueryAll\",\"Type\":\"Audio\"}"),
                          r51000("{\"Function\":\"QueryAll\",\"Type\":\"Switch\"}"),
                          r51000("{\"ControlNum\":7,\"Function\":\"getAddressList\",\"Type\":\"Terminal\"}")}
        << 0 << none;
}

void TstDevServerApi::requests()
{
    QFETCH(Step, setup);
    QFETCH(Step, call);
    QFETCH(QList<Request>, sent);
    QFETCH(int, refreshes);
    QFETCH(Step, check);

    FakeDeviceServer fake(serverAddress);
    QVERIFY(fake.isListening());
    DevServerApi api;
    setup(api);
    // Only a connected setup can have sent anything. Draining it with the marker keeps setup's
    // requests out of the comparison.
    if (!api.serverIp().isEmpty())
        sentBeforeMarker(api, fake);
    // Drops whatever is left, including anything a setup sent without the marker.
    fake.take();
    // Created after setup, so refreshes caused by setup are not counted.
    QSignalSpy refresh(&api, &DevServerApi::callQmlRefeshDev);
    call(api);
    // A QVERIFY inside a Step returns only from that lambda, so a failure there must stop this
    // test here.
    if (QTest::currentTestFailed())
        return;
    // Both sides are grouped by port, since the order between the two ports is not the order of
    // sending.
    QCOMPARE(sentBeforeMarker(api, fake), byPort(sent));
    QCOMPARE(refresh.count(), refreshes);
    check(api);
}

void TstDevServerApi::dispatch_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<Request>>("sent");
    QTest::addColumn<int>("refreshes");
    // The lists afterwards: the lists before (the defaults and one monitor
    // group) with these parts replaced, text before by text after.
    QTest::addColumn<QStringList>("changes");

    const QList<Request> none;
    const QStringList unchanged;
    // A truncated document is ignored: no requests, no refresh, lists unchanged. The next rows
    // show the same for a top-level array, a Success acknowledgement, a Fail value and an unknown
    // Type.
    QTest::newRow("not JSON") << QByteArray("{\"Type\":\"Connect\",\"Audio\"") << none << 0 << unchanged;
    QTest::newRow("array") << QByteArray("[{\"Type\":\"Connect\",\"Audio\":{}}]") << none << 0 << unchanged;
    QTest::newRow("acknowledgement") << QByteArray("{\"Type\":\"Audio\",\"Value\":\"Success\"}") << none << 0
                                     << unchanged;
    QTest::newRow("failure") << QByteArray("{\"Type\":\"Connect\",\"Value\":\"Fail\",\"Audio\":{}}") << none
                             << 0 << unchanged;
    QTest::newRow("unknown type") << QByteArray("{\"Type\":\"Lamp\",\"Function\":\"QueryAll\"}") << none << 0
                                  << unchanged;
    // A connect reply without an Audio key is ignored whole; its Camera list is not taken either.
    QTest::newRow("connect without Audio")
        << QByteArray("{\"Type\":\"Connect\",\"Camera\":{\"name\":[\"c\"],\"num\":[1]}}") << none << 0
        << unchanged;
    // Everything before "monitors=" is replaced, so every list but the monitors is rebuilt from
    // the reply: one audio, all other lists empty. The client then queries switch state before
    // audio state.
    QTest::newRow("connect reply asks for switch then audio state")
        << QByteArray(
               "{\"Type\":\"Connect\",\"Audio\":{\"name\":[\"Mic\"],\"num\":[7],\"model\":[\"input\"]}}")
        << QList<Request>{Request{51000, switchQuery}, Request{51000, audioQuery}} << 0
        << QStringList{QStringLiteral("^.* monitors="),
                       QStringLiteral("audios=7:Mic:input:0:0 cameras= switches= presets= dvds= terminals= "
                                      "tvboxes= audioPres= webPages= monitors=")};
    // Volume key "1" matches both built-in audio entries numbered 1, and both take 35.5. flg 1
    // leaves the last dumped field at 0, and one refresh is emitted.
    QTest::newRow("audio state: one refresh")
        << QByteArray(
               "{\"Type\":\"Audio\",\"Function\":\"QueryAll\",\"Volume\":{\"1\":{\"vol\":35.5,\"flg\":1}}}")
        << none << 1
        << QStringList{QStringLiteral("1:音频输入2:input:0:0,1:音频输出2:output:0:0"),
                       QStringLiteral("1:音频输入2:input:35.5:0,1:音频输出2:output:35.5:0")};
    // Switch 2 turns on (0 to 1) without a refresh signal.
    QTest::newRow("switch state: no refresh")
        << QByteArray("{\"Type\":\"Switch\",\"Function\":\"QueryAll\",\"State\":{\"2\":true}}") << none << 0
        << QStringList{QStringLiteral("switches=2:大屏电源:0"), QStringLiteral("switches=2:大屏电源:1")};
    // A second monitor reply adds a group rather than replacing: the count goes from 1 to 2.
    QTest::newRow("monitors are appended")
        << monitorReply << none << 0
        << QStringList{QStringLiteral("monitors=1"), QStringLiteral("monitors=2")};
    // The address book goes from none to one entry.
    QTest::newRow("address book")
        << QByteArray("{\"Type\":\"Terminal\",\"Function\":\"getAddressList\","
                      "\"AddressList\":[{\"path\":\"a\",\"name\":[\"x\"],\"ip\":[\"192.0.2.9\"]}]}")
        << none << 0 << QStringList{QStringLiteral("addresses=0"), QStringLiteral("addresses=1")};
}

void TstDevServerApi::dispatch()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<Request>, sent);
    QFETCH(int, refreshes);
    QFETCH(QStringList, changes);

    FakeDeviceServer fake(serverAddress);
    DevServerApi api;
    api.ServerConnect(server);
    // Starts every row from the built-in lists plus one monitor group, as the data comment
    // describes.
    api.getJson(monitorReply);
    sentBeforeMarker(api, fake);
    QString expected = dumpLists(api.lists());
    // changes is read as pattern and replacement pairs; an odd last element would be skipped.
    for (int i = 0; i + 1 < changes.size(); i += 2)
        expected.replace(QRegularExpression(changes.at(i)), changes.at(i + 1));
    QSignalSpy refresh(&api, &DevServerApi::callQmlRefeshDev);

    api.getJson(reply);
    // Not grouped by port: every request a reply triggers here goes to 51000, in sending order.
    QCOMPARE(sentBeforeMarker(api, fake), sent);
    QCOMPARE(refresh.count(), refreshes);
    QCOMPARE(dumpLists(api.lists()), expected);
}

void TstDevServerApi::senders_data()
{
    QTest::addColumn<bool>("connectFirst");
    QTest::addColumn<QString>("senderAddress");
    QTest::addColumn<bool>("taken");

    // A reply is taken only when it comes from the connected server. Another loopback address, the
    // client's own address, or any datagram before a connect is dropped.
    QTest::newRow("from the server") << true << server << true;
    QTest::newRow("from another address") << true << QStringLiteral("127.0.0.3") << false;
    QTest::newRow("from the client's own address") << true << QStringLiteral("127.0.0.1") << false;
    QTest::newRow("before any connect") << false << server << false;
}

void TstDevServerApi::senders()
{
    // A connect reply sent through the socket from one address; the client
    // takes it only from the device server it connected to.
    QFETCH(bool, connectFirst);
    QFETCH(QString, senderAddress);
    QFETCH(bool, taken);

    FakeDeviceServer fake(serverAddress);
    DevServerApi api;
    if (connectFirst) {
        api.ServerConnect(server);
        sentBeforeMarker(api, fake);
    }
    const QString before = dumpLists(api.lists());
    QUdpSocket sender;
    // Port 0 lets the system pick a free port; only the source address matters here.
    QVERIFY(sender.bind(QHostAddress(senderAddress), 0));
    droppedLines = 0;
    sender.writeDatagram(connectReply, QHostAddress::LocalHost, DevServerApi::replyPort);

    if (taken) {
        // A taken connect reply yields two audios and the switch and audio queries, with no drop
        // logged.
        QTRY_COMPARE(api.getAudiosCount(), 2);
        QCOMPARE(sentBeforeMarker(api, fake),
                 (QList<Request>{Request{51000, switchQuery}, Request{51000, audioQuery}}));
        QCOMPARE(droppedLines, 0);
        return;
    }
    // A dropped reply logs exactly one line and leaves the lists as they were.
    QTRY_COMPARE(droppedLines, 1);
    QCOMPARE(dumpLists(api.lists()), before);
    if (connectFirst) {
        // Replies of the server itself are still taken.
        QCOMPARE(sentBeforeMarker(api, fake), QList<Request>{});
        fake.reply(connectReply);
        QTRY_COMPARE(api.getAudiosCount(), 2);
        // The server's own reply is taken without a second drop line.
        QCOMPARE(droppedLines, 1);
    } else {
        // Without a connect the client sends nothing, and no marker is sent either.
        QCOMPARE(fake.take(), QList<Request>{});
    }
}

void TstDevServerApi::refreshKeepsRepliesFlowing()
{
    FakeDeviceServer fake(serverAddress);
    DevServerApi api;
    api.ServerConnect(server);
    sentBeforeMarker(api, fake);
    api.getJson(monitorReply);
    QCOMPARE(api.getDevListCount().at(8), 1);

    // A refresh clears the monitor list at once and resends the connect and monitor requests.
    QVERIFY(api.ServerRefresh());
    QCOMPARE(api.getDevListCount().at(8), 0);
    QCOMPARE(sentBeforeMarker(api, fake),
             (QList<Request>{Request{51000, connectRequest}, Request{51002, monitorRequest}}));

    // Twice, so that the sockets of the first refresh are gone as well.
    QVERIFY(api.ServerRefresh());
    // After a second refresh replies must still arrive, on sockets set up anew each time.
    QCOMPARE(sentBeforeMarker(api, fake),
             (QList<Request>{Request{51000, connectRequest}, Request{51002, monitorRequest}}));
    QSignalSpy refresh(&api, &DevServerApi::callQmlRefeshDev);
    fake.reply(audioReply);
    // The audio state reply triggers a refresh.
    QVERIFY(refresh.wait());
    fake.reply(connectReply);
    QTRY_COMPARE(api.getAudiosCount(), 2);
    // Still one: the connect reply fills the lists without emitting a refresh.
    QCOMPARE(refresh.count(), 1);
}

void TstDevServerApi::floodLeavesTheLoopRunning()
{
    // Many replies wait in the socket before the client's thread runs
    // again: they are read in bounded batches, a zero timer fires between
    // them, and every reply is still handled.
    FakeDeviceServer fake(serverAddress);
    DevServerApi api;
    api.ServerConnect(server);
    sentBeforeMarker(api, fake);
    int refreshes = 0;
    // Each audio state reply emits one refresh, so the count reaches flood once every reply is
    // handled.
    connect(&api, &DevServerApi::callQmlRefeshDev, this, [&] { ++refreshes; });
    QList<int> seen; // the refresh count at each timer tick
    QTimer tick;
    tick.setInterval(0);
    // A zero-interval timer fires only when the event loop gets control, so seen records how many
    // replies were handled between returns to the loop.
    connect(&tick, &QTimer::timeout, this, [&] { seen << refreshes; });

    // Ten more than three full batches, so at least four batches are needed.
    const int flood = 3 * DatagramBudget::perWake + 10;
    // All replies are queued before the loop runs, since the client reads on this thread only
    // inside QTRY_COMPARE.
    for (int i = 0; i < flood; ++i)
        fake.reply(audioReply);
    tick.start();
    QTRY_COMPARE(refreshes, flood);
    tick.stop();
    // fault returns an empty text when the trail of counts fits the batching, otherwise a message
    // for the failure.
    const QByteArray fault = BatchTrail::fault(seen, flood);
    QVERIFY2(fault.isEmpty(), fault.constData());
}

void TstDevServerApi::endToEnd()
{
    // The server answers connect, switch state, audio state and the monitor
    // list; the client ends with the server's lists and one refresh.
    FakeDeviceServer fake(serverAddress);
    // The fake server answers each request with the reply paired with it here.
    fake.answer(connectRequest, connectReply);
    fake.answer(switchQuery, switchReply);
    fake.answer(audioQuery, audioReply);
    fake.answer(monitorRequest, monitorReply);
    DevServerApi api;
    QSignalSpy refresh(&api, &DevServerApi::callQmlRefeshDev);
    QVERIFY(api.ServerConnect(server));
    // Waits for the refresh caused by the audio state reply.
    QVERIFY(refresh.wait());
    QTRY_COMPARE(api.getDevListCount().at(8), 1);
    // One more reply behind everything the server sent: once it is in, no
    // other refresh can still be on its way.
    fake.reply("{\"Type\":\"Terminal\",\"Function\":\"getAddressList\","
               "\"AddressList\":[{\"path\":\"end\",\"name\":[\"e\"],\"ip\":[\"192.0.2.10\"]}]}");
    // Waiting for this trailing reply proves all earlier replies were handled before the refresh
    // count is read.
    QTRY_COMPARE(api.lists().addresses.size(), 1);
    QCOMPARE(refresh.count(), 1);

    // Index 8 counts one monitor group; the connect reply set the other lists.
    QCOMPARE(api.getDevListCount(), QVector<int>({2, 2, 0, 0, 1, 0, 0, 0, 1}));
    QCOMPARE(api.getAudioStr(0, QStringLiteral("Name")), QStringLiteral("Mic"));
    QCOMPARE(api.getAudioStr(1, QStringLiteral("Type")), QStringLiteral("output"));
    QCOMPARE(api.getAudioNum(1), 8);
    // Audio 7 at row 0 took volume 35.5 and flg 1, which reads as not muted; row 1 took 12 and flg
    // 0, which reads as muted.
    QCOMPARE(api.getAudioValue(0), 35.5);
    QVERIFY(!api.getAudioMute(0));
    QCOMPARE(api.getAudioValue(1), 12.0);
    QVERIFY(api.getAudioMute(1));
    QCOMPARE(api.getSwitchName(), (QStringList{QStringLiteral("Wall"), QStringLiteral("Lights")}));
    QVERIFY(!api.getSwitchState(0));
    QVERIFY(api.getSwitchState(1));
    QCOMPARE(api.getTerminalName(), QStringList{QStringLiteral("Room A")});
    QCOMPARE(api.getAudioPreName(), (QStringList{QStringLiteral("Talk"), QStringLiteral("Film")}));
    // Current preset 82 is at index 1 of the preset numbers.
    QCOMPARE(api.property("currentAudioPre").toInt(), 1);
    QVERIFY(api.getCameraName().isEmpty());
    // The monitor path "site/hall" became nested levels with the monitor's index code as the leaf
    // value.
    QCOMPARE(dumpTree(api.getPlatRes(), QStringLiteral("index_code")),
             QStringLiteral("site(0)[hall(1)[Door(2)=IC-1]]"));
    QCOMPARE(dumpTree(api.getAddressRes(), QStringLiteral("ip")), QStringLiteral("end(0)[e(1)=192.0.2.10]"));
    // Each request went out exactly once and nothing else was sent.
    const QList<Request> got = fake.take();
    QCOMPARE(got.count(Request{51000, connectRequest}), 1);
    QCOMPARE(got.count(Request{51002, monitorRequest}), 1);
    QCOMPARE(got.count(Request{51000, switchQuery}), 1);
    QCOMPARE(got.count(Request{51000, audioQuery}), 1);
    QCOMPARE(got.size(), 4);
}

// A QCoreApplication is enough for the sockets, timers and signal spies. The moc include supplies
// the meta-object code for the class declared in this file.
QTEST_GUILESS_MAIN(TstDevServerApi)
#include "tst_devserverapi.moc"
