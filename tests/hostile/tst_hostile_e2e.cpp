// A logged-in client (192.0.2.1, the real core object and main window) and
// the fake node of the peer namespace (192.0.2.2), which sends what a
// hostile or broken device on the LAN would: a level reading at the end of
// the int range, preview frames whose header does not parse, chunks that
// claim a forged count, an alarm name of 8,000 characters. After each the
// client must still be alive: it answers a window notification, its clock
// moves, the previews of the other signals still change and its memory
// stays bounded.

#include "AppStartup.h"
#include "FakeControl.h"
#include "FileHosts.h"
#include "ImServerApi.h"
#include "LogBudget.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "PreviewStore.h"
#include "ProjectBuilder.h"
#include "ProjectFixture.h"
#include "ScopedLogCapture.h"
#include "jpg_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{

// The node's id is the wall panel's: the client asks it for the windows.
const QString PanelId = QStringLiteral("7");
// The two cameras: A gets the hostile frames, B only good ones.
const QString SignalA = QStringLiteral("192.0.2.2-0");
const QString SignalB = QStringLiteral("192.0.2.2-1");
const QByteArray GroupA = "224.168.3.1";
const QByteArray GroupB = "224.168.3.2";
const quint16 PortA = 30101;
const quint16 PortB = 30102;
// The level meter's answers.
const QByteArray MeterGroup = "224.169.1.71";
const quint16 MeterPort = 60009;

// The fixture's own budget for one check: far beyond what a live client
// needs on a loaded machine, far short of a client that froze for good.
constexpr int LiveMsecs = 15000;

QByteArray projectFile()
{
    using B = ProjectBuilder;
    const QString panel = B::panelWidget("7", "1920x1080", "1x1", {B::bkRect("100,80,800x450")});
    const QString clock = B::block(QStringLiteral("Time"), {{"Type", "2"}}, {},
                                   {B::textWidget("1500,20,300x40", "00:00:00", {{"Clr", "113,244,248"}})});
    const QString meter =
        QStringLiteral("Listen{\nLayer=1\nMin=0\nMax=100\nMode=0\nIP=192.0.2.2\nUUID=level1\nText_en=0\n"
                       "BkRect{\nPos=1700,100,40x400\nLayer=1\n}\n"
                       "Cmd{\nIP=192.0.2.2\nPort=41234\nHex=0\nTime=500\nKey=\nData={GetAoData;100}\n}\n"
                       "Cmd{\nIP=%1\nPort=%2\nHex=0\nTime=0\nKey=&value\nData={GetAoData;&value}\n}\n}\n")
            .arg(QString::fromLatin1(MeterGroup))
            .arg(MeterPort);
    // A button whose script sets the panel's cut to 100,000 x 100,000.
    const QString cutButton = QStringLiteral(
        "Button{\nLayer=1\nUUID=cut1\nTextEn=1\nDefault=0\nMode=0\nButtonState{\nID=0\n"
        "Text{\nPos=1500,900,300x80\nText=Cut\nClr=255,255,255\nFont=Arial\nAlign=1\nTextH=12\n}\n"
        "BkRect{\nPos=1500,900,300x80\nMode=0\nClr=40,40,40\n}\n"
        "Cmd{\nIP=127.0.0.1\nData={InlineSetPanelCut;7;100000;100000}\n}\n}\n}\n");
    return ProjectBuilder()
        .signal(SignalA +
                QStringLiteral(",Camera A,rtsp://192.0.2.2/a,rtsp://192.0.2.2/a2,224.168.3.1:30101"))
        .signal(SignalB +
                QStringLiteral(",Camera B,rtsp://192.0.2.2/b,rtsp://192.0.2.2/b2,224.168.3.2:30102"))
        .group(QStringLiteral("Cameras"), SignalA + QLatin1Char(',') + SignalB, QString())
        .user(QStringLiteral("op"), QStringLiteral("pw"), QStringLiteral("1"))
        .widget(B::bkRect("0,0,1920x1080",
                          {{"EgWidth", "0"}, {"EgClr", nullptr}, {"Clr", "10,24,48"}, {"Layer", "0"}}))
        .page(QStringLiteral("1"), QStringLiteral("Hall"),
              {panel, clock, meter, B::previewWidget("pv1", "100,700,1200x300", {{"PosEn", "0"}}), cutButton})
        .bytes();
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The colour of a signal's picture in the preview store; invalid while it
// has none.
QColor pictureColour(const QString &id)
{
    jpg_data *record = PreviewStore::findFirst(id);
    if (!record)
        return QColor();
    std::lock_guard<std::mutex> locker(record->mutex);
    if (record->image.isNull())
        return QColor();
    return QColor(record->image.pixel(record->image.width() / 2, record->image.height() / 2));
}

bool near(const QColor &a, const QColor &b)
{
    return a.isValid() && qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 &&
           qAbs(a.blue() - b.blue()) < 24;
}

// Ends the run with a message when the GUI thread stops turning its event
// loop: a frozen client would otherwise hang the test itself, which runs on
// that thread, until the test runner kills it without a word.
class Watchdog
{
public:
    explicit Watchdog(int limitMsecs) : limit_(limitMsecs)
    {
        timer_.setInterval(100);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        timer_.start();
        thread_ = std::thread([this] { watch(); });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> locker(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void setStage(const char *stage)
    {
        std::lock_guard<std::mutex> locker(lock_);
        stage_ = stage;
    }

private:
    void beat()
    {
        std::lock_guard<std::mutex> locker(lock_);
        last_ = std::chrono::steady_clock::now();
    }
    void watch()
    {
        std::unique_lock<std::mutex> locker(lock_);
        last_ = std::chrono::steady_clock::now();
        while (!wake_.wait_for(locker, std::chrono::milliseconds(200), [this] { return stop_; })) {
            const auto quiet = std::chrono::steady_clock::now() - last_;
            if (quiet > std::chrono::milliseconds(limit_)) {
                std::fprintf(stderr, "FAIL: the GUI thread has not turned its event loop for %d ms (%s)\n",
                             limit_, stage_);
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    const int limit_;
    QTimer timer_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point last_;
    bool stop_ = false;
    const char *stage_ = "start";
};

} // namespace

class TstHostileE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void clientStaysAlive_data();
    void clientStaysAlive();

private:
    // One preview frame of a colour from the node's address.
    bool frame(const QByteArray &group, quint16 port, const QColor &colour);
    // One whose header claims side x side pixels.
    bool badFrame(const QByteArray &group, quint16 port, int side);
    // The window notification, answered by the client's window query.
    void answersAWindowNotification();
    void clockMoves();
    void otherPreviewsChange();
    QString clockText() const;
    // The page's clock, found again after each load of the project.
    QQuickItem *findClock() const;
    // Logs out and in again as the operator; true once logged in.
    bool loginAgain();
    // After a new login the preview store starts empty: camera A's next
    // frame shows.
    bool showsCameraAAgain();
    // The port of the client's file-host socket, from its bind line.
    static QByteArray hostSocketPort(const QStringList &lines);

    FakeControl fake;
    QTemporaryDir files;
    ImServerApi *api = nullptr;
    MainWindowFixture main;
    std::unique_ptr<Watchdog> watchdog;
    QQuickItem *clock = nullptr;
    long baselineKb = 0;
    int colourTurn = 0;
    QColor lastA;
    QByteArray hostPort;
};

QByteArray TstHostileE2e::hostSocketPort(const QStringList &lines)
{
    const QStringList bound = lines.filter(QStringLiteral("hostSendSocket bind true"));
    return bound.isEmpty() ? QByteArray() : bound.last().section(QLatin1Char(' '), -1).toLatin1();
}

bool TstHostileE2e::frame(const QByteArray &group, quint16 port, const QColor &colour)
{
    return fake.command("FakeFrame", group + ';' + QByteArray::number(port) + ';' + colour.name().toLatin1());
}

bool TstHostileE2e::badFrame(const QByteArray &group, quint16 port, int side)
{
    return fake.command("FakeFrame", group + ';' + QByteArray::number(port) + ";#000000;" +
                                         QByteArray::number(side) + ';' + QByteArray::number(side));
}

QQuickItem *TstHostileE2e::findClock() const
{
    for (QQuickItem *item : main.items()) {
        if (item->property("time").toInt() == 1 && item->property("type").toInt() == 2)
            return item;
    }
    return nullptr;
}

bool TstHostileE2e::loginAgain()
{
    if (!QMetaObject::invokeMethod(main.window(), "logOut"))
        return false;
    QSignalSpy loggedIn(api, &ImServerApi::callQmlLogin);
    ScopedLogCapture loginLog; // the host socket is bound anew
    if (!main.login(QStringLiteral("op"), QStringLiteral("pw")))
        return false;
    if (!QTest::qWaitFor([&] { return loggedIn.count() > 0; }, 30000) || !loggedIn.first().first().toBool())
        return false;
    hostPort = hostSocketPort(loginLog.lines());
    clock = findClock();
    return clock != nullptr;
}

bool TstHostileE2e::showsCameraAAgain()
{
    return frame(GroupA, PortA, lastA) &&
           QTest::qWaitFor([this] { return near(pictureColour(SignalA), lastA); }, LiveMsecs);
}

QString TstHostileE2e::clockText() const
{
    return clock ? clock->property("text").toString() : QString();
}

void TstHostileE2e::initTestCase()
{
    NetnsGuard::require();
    AppStartup::installFontSubstitutes();
    QVERIFY(fake.openNode());
    QVERIFY(fake.reset());
    QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/data")).removeRecursively();
    QVERIFY(files.isValid());
    const QByteArray served = ProjectBuilder::serve(files.path(), projectFile());
    QVERIFY(!served.isEmpty());
    // The login itself meets a forger: 61 chunks of a file of 60,000 come
    // from the node's address before the 14 of the picture pack.
    QVERIFY(fake.set(served + ";forge=61:60000"));

    watchdog.reset(new Watchdog(LiveMsecs + 5000));
    watchdog->setStage("login");
    api = new ImServerApi();
    QVERIFY(main.open(api, QSize(1280, 721)));
    main.item("tf_localIp")->setProperty("text", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR")));
    main.item("tf_sIp")->setProperty("text", QString());
    QSignalSpy loggedIn(api, &ImServerApi::callQmlLogin);
    ScopedLogCapture loginLog; // the host socket's port, for the file-host rows
    QVERIFY(main.login(QStringLiteral("op"), QStringLiteral("pw")));
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 30000);
    QCOMPARE(loggedIn.first().first().toBool(), true);
    hostPort = hostSocketPort(loginLog.lines());
    QVERIFY(fake.set("forge="));

    clock = findClock();
    QVERIFY(clock);
    // Both cameras show a first good picture.
    QVERIFY(frame(GroupA, PortA, QColor(200, 40, 40)));
    lastA = QColor(200, 40, 40);
    QVERIFY(frame(GroupB, PortB, QColor(40, 200, 40)));
    QTRY_VERIFY_WITH_TIMEOUT(near(pictureColour(SignalA), lastA), LiveMsecs);
    QTRY_VERIFY_WITH_TIMEOUT(near(pictureColour(SignalB), QColor(40, 200, 40)), LiveMsecs);
    QVERIFY(main.shoot(QStringLiteral("hostile-e2e-logged-in.png")));
    baselineKb = residentKb();
    QVERIFY(baselineKb > 0);
}

void TstHostileE2e::cleanupTestCase()
{
    if (api)
        api->stopWorkers();
    main.close();
    watchdog.reset();
    delete api;
    api = nullptr;
}

void TstHostileE2e::answersAWindowNotification()
{
    // The node reports a change of the panel's windows; the client asks it
    // for them.
    const int before = fake.journal("{GetWindows;" + PanelId.toLatin1()).size();
    QElapsedTimer answered;
    answered.start();
    QVERIFY(fake.command("FakeGroup", "192.0.2.1;41234;{SetWindows;" + PanelId.toLatin1() + "}"));
    QTRY_VERIFY_WITH_TIMEOUT(fake.journal("{GetWindows;" + PanelId.toLatin1()).size() > before, LiveMsecs);
    // A figure, not a bound: the machine may be busy. A client that stopped
    // answering fails the wait above.
    std::fprintf(stderr, "%s: window notification answered after %lld ms\n", QTest::currentDataTag(),
                 static_cast<long long>(answered.elapsed()));
}

void TstHostileE2e::clockMoves()
{
    const QString before = clockText();
    QTRY_VERIFY_WITH_TIMEOUT(!clockText().isEmpty() && clockText() != before, LiveMsecs);
}

void TstHostileE2e::otherPreviewsChange()
{
    const QColor colours[] = {QColor(40, 80, 220), QColor(230, 200, 30), QColor(30, 200, 200)};
    const QColor next = colours[colourTurn++ % 3];
    QVERIFY(frame(GroupB, PortB, next));
    QTRY_VERIFY_WITH_TIMEOUT(near(pictureColour(SignalB), next), LiveMsecs);
}

void TstHostileE2e::clientStaysAlive_data()
{
    // Each row's datagrams go out as the node's fixture commands.
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("nothing hostile") << QByteArray("none");
    QTest::newRow("level reading 2147483647") << QByteArray("level");
    QTest::newRow("preview frame of 0 x 0") << QByteArray("frame0");
    QTest::newRow("preview frame of 65535 x 65535") << QByteArray("frame65535");
    QTest::newRow("forged chunk count") << QByteArray("forged");
    QTest::newRow("script cut of 100,000 x 100,000") << QByteArray("cut");
    QTest::newRow("forged first chunk of the project at a new login") << QByteArray("spoiled");
    QTest::newRow("file-host trees nobody asked for") << QByteArray("hosttrees");
    // After the trees nobody asked for (its forged hosts share their
    // sender, whose first drop of the interval is said) and before the
    // alarm rows, whose message stays over the login screen.
    QTest::newRow("forged file hosts before the real one at a new login") << QByteArray("hostflood");
    QTest::newRow("one forged chunk of count 1 before the project at a new login") << QByteArray("single");
    QTest::newRow("a whole forged set of count 1 and a gap in a new picture pack") << QByteArray("packgap");
    QTest::newRow("a forged host of camera A's encoder answers first at a new login")
        << QByteArray("hostforged");
    QTest::newRow("an asked host that never answers, then sends late") << QByteArray("asked");
    QTest::newRow("another peer's replies beside the node's") << QByteArray("peer");
    QTest::newRow("alarm name of 8,000 characters") << QByteArray("alarm");
    QTest::newRow("video alarm flood from one address") << QByteArray("alarmflood");
}

void TstHostileE2e::clientStaysAlive()
{
    QFETCH(QByteArray, kind);
    watchdog->setStage(QTest::currentDataTag());
    if (kind == "level") {
        QVERIFY(fake.command("FakeGroup",
                             MeterGroup + ';' + QByteArray::number(MeterPort) + ";{GetAoData;2147483647}"));
    } else if (kind == "frame0" || kind == "frame65535") {
        const int side = kind == "frame0" ? 0 : 65535;
        for (int i = 0; i < 3; ++i)
            QVERIFY(badFrame(GroupA, PortA, side));
    } else if (kind == "forged") {
        // Chunks nobody asked for, the first 61 claiming a file of 60,000.
        QVERIFY(fake.set("forge=61:60000"));
        QVERIFY(fake.command("FakeChunks", "pic.dat;192.0.2.1"));
        QVERIFY(fake.set("forge="));
    } else if (kind == "cut") {
        // The wall draws its grid cell by cell: the counts are bounded first.
        QQuickItem *wall = nullptr;
        for (QQuickItem *item : main.items()) {
            if (item->property("panel_id").toString() == PanelId && item->isVisible())
                wall = item;
        }
        QVERIFY(wall);
        QVERIFY(main.click(main.shownWidget(QStringLiteral("cut1"))));
        QTRY_VERIFY_WITH_TIMEOUT(wall->property("cutRow").toInt() != 1, LiveMsecs);
        QCOMPARE(wall->property("cutRow").toInt(), 256);
        QCOMPARE(wall->property("cutCol").toInt(), 256);
    } else if (kind == "spoiled") {
        // One chunk 0 of the project file's own count, from the node's
        // address and before the node's: it costs one more request of the
        // file, not the login.
        const QByteArray request = "{DownloadFile;7;config_host.cfg;";
        const int before = fake.journal(request).size();
        QVERIFY(fake.set("spoil=config_host.cfg:1"));
        QVERIFY(loginAgain());
        QVERIFY(fake.set("spoil="));
        QCOMPARE(fake.journal(request).size(), before + 2);
        QVERIFY(showsCameraAAgain());
    } else if (kind == "hostflood") {
        // The login's discovery is answered first by 64 hosts of encoders
        // the project does not use, all from the node's address, then by
        // the host of camera A's encoder: that host is listed all the same,
        // and the camera's tool asks it for its tree.
        QVERIFY(fake.set("filehost=192.0.2.2:64"));
        QVERIFY(loginAgain());
        QVERIFY(showsCameraAAgain());
        QTRY_COMPARE_WITH_TIMEOUT(api->serverQueryHostIpFromVenc(SignalA), QStringLiteral("192.0.2.2"),
                                  LiveMsecs);
        const auto treeRequests = [this] {
            return fake.lines("{FakeHostJournal}").count(FileHosts::treeRequest());
        };
        const int before = treeRequests();
        api->serverGetHostFileInfo(SignalA);
        QTRY_COMPARE_WITH_TIMEOUT(treeRequests(), before + 1, LiveMsecs);
        // Its answer is taken: the tool lists the host's folder.
        QTRY_VERIFY_WITH_TIMEOUT(
            api->serverQueryHostFileInfo(SignalA, QStringLiteral("0"))
                .contains(QJsonValue(QJsonObject{{"id", "1"}, {"name", "Clips"}, {"pid", "0"}, {"type", 0}})),
            LiveMsecs);
        QVERIFY(fake.set("filehost="));
    } else if (kind == "single") {
        // One chunk of count 1 from the node's address before the node's
        // own chunks of the project file: a whole file on its own, which
        // once was loaded as the project. Now the counts disagree, the file
        // is asked for again and the repeat brings the node's project.
        // The project is made three chunks long here (blank lines at its
        // end), so that the forged file of one chunk is of another count.
        const QString longer = files.path() + QStringLiteral("/config_long.cfg");
        QVERIFY(ProjectFixture::writeFile(longer, projectFile() + QByteArray("\r\n").repeated(6000)));
        const QByteArray request = "{DownloadFile;7;config_host.cfg;";
        const int before = fake.journal(request).size();
        QVERIFY(fake.set("project=" + longer.toLocal8Bit() + ";single=config_host.cfg:1"));
        QVERIFY(loginAgain());
        QVERIFY(fake.set(
            "project=" + QDir(files.path()).filePath(QStringLiteral("config_host.cfg")).toLocal8Bit() +
            ";single="));
        QCOMPARE(fake.journal(request).size(), before + 2);
        QVERIFY(showsCameraAAgain());
    } else if (kind == "packgap") {
        // The node announces a new picture pack; its first pass lacks chunk
        // 5 and a forged chunk of count 1 comes first. The forged set is
        // dropped by itself: only the gap is asked for, not the whole pack.
        const QString pack = files.path() + QStringLiteral("/pack2.dat");
        QList<QByteArray> pictures;
        for (char c : {'a', 'b', 'c', 'd', 'e'})
            pictures << QByteArray(9000, c);
        QVERIFY(ProjectFixture::writeFile(pack, ProjectFixture::picturePack(pictures)));
        const QByteArray client = qgetenv("KOVA_CLIENT_ADDR");
        const QByteArray whole = "{DownloadFile;7;pic.dat;" + client + ",5000,7000,1000}";
        const QByteArray gap = "{DownloadFile;7;pic.dat;" + client + ",5000,7000,1000;5}";
        const int before = fake.journal(whole).size();
        QVERIFY(fake.set("pack=" + pack.toLocal8Bit() + ";drop=5;forge=1:1"));
        QVERIFY(loginAgain());
        QVERIFY(fake.set("drop=;forge="));
        QCOMPARE(fake.journal(gap).size(), 1);
        QCOMPARE(fake.journal(whole).size(), before + 1);
        QVERIFY(showsCameraAAgain());
    } else if (kind == "hostforged") {
        // A forger at another address (here the client's own loopback)
        // answers the login's discovery first, naming camera A's encoder;
        // the node's host answers after it. The tree request goes to the
        // host at the encoder's address, never to the forger.
        QUdpSocket forger;
        QVERIFY(forger.bind(QHostAddress(QStringLiteral("127.0.0.1")), FileHosts::port));
        QVERIFY(fake.set("filehost=192.0.2.2:0:hold"));
        const auto discoveries = [this] {
            return fake.lines("{FakeHostJournal}").count(FileHosts::discoveryRequest());
        };
        const int discoveriesBefore = discoveries();
        QVERIFY(QMetaObject::invokeMethod(main.window(), "logOut"));
        QSignalSpy loggedIn(api, &ImServerApi::callQmlLogin);
        ScopedLogCapture loginLog;
        QVERIFY(main.login(QStringLiteral("op"), QStringLiteral("pw")));
        QTRY_VERIFY_WITH_TIMEOUT(!hostSocketPort(loginLog.lines()).isEmpty(), LiveMsecs);
        hostPort = hostSocketPort(loginLog.lines());
        const QByteArray forged = "{\"code\":0,\"data\":{\"dev_id\":\"forged\",\"dev_name\":\"forged\","
                                  "\"dev_venc\":\"192.0.2.2\"},\"response\":\"GetDev\"}";
        QCOMPARE(forger.writeDatagram(forged, QHostAddress(QString::fromLatin1(qgetenv("KOVA_CLIENT_ADDR"))),
                                      quint16(hostPort.toUInt())),
                 qint64(forged.size()));
        // Its line of an answer taken (a drop would name it too, without
        // the answer).
        QTRY_VERIFY_WITH_TIMEOUT(!loginLog.with(QStringLiteral("\"127.0.0.1\" \"{")).isEmpty(), LiveMsecs);
        // The client has taken the forger's answer, but the node may not
        // have read the login's discovery yet: its host answers once it
        // holds it.
        QTRY_COMPARE_WITH_TIMEOUT(discoveries(), discoveriesBefore + 1, LiveMsecs);
        QVERIFY(fake.command("FakeHostAnswer"));
        QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 30000);
        QVERIFY(loggedIn.first().first().toBool());
        clock = findClock();
        QVERIFY(clock);
        QVERIFY(showsCameraAAgain());
        const auto treeRequests = [this] {
            return fake.lines("{FakeHostJournal}").count(FileHosts::treeRequest());
        };
        const int before = treeRequests();
        api->serverGetHostFileInfo(SignalA);
        QTRY_COMPARE_WITH_TIMEOUT(treeRequests(), before + 1, LiveMsecs);
        QTRY_VERIFY_WITH_TIMEOUT(
            api->serverQueryHostFileInfo(SignalA, QStringLiteral("0"))
                .contains(QJsonValue(QJsonObject{{"id", "1"}, {"name", "Clips"}, {"pid", "0"}, {"type", 0}})),
            LiveMsecs);
        QCOMPARE(api->serverQueryHostIpFromVenc(SignalA), QStringLiteral("192.0.2.2"));
        QVERIFY(!forger.hasPendingDatagrams());
        QVERIFY(fake.set("filehost="));
    } else if (kind == "asked") {
        // Camera A's host is asked for its tree and does not answer; large
        // datagrams that are no tree come from its address, and once the
        // time for an answer has passed, a tree. Neither is taken; a tree
        // that answers the next request is.
        QVERIFY(fake.set("filehost=192.0.2.2:0;hosttree=0"));
        QVERIFY(loginAgain());
        QVERIFY(showsCameraAAgain());
        QTRY_COMPARE_WITH_TIMEOUT(api->serverQueryHostIpFromVenc(SignalA), QStringLiteral("192.0.2.2"),
                                  LiveMsecs);
        const auto treeRequests = [this] {
            return fake.lines("{FakeHostJournal}").count(FileHosts::treeRequest());
        };
        int before = treeRequests();
        QElapsedTimer asked;
        api->serverGetHostFileInfo(SignalA);
        asked.start();
        QTRY_COMPARE_WITH_TIMEOUT(treeRequests(), before + 1, LiveMsecs);
        QVERIFY(
            fake.command("FakeFlood", "192.0.2.1;" + hostPort +
                                          ";100;60000;{\"code\":0,\"pad\":\"%p\",\"response\":\"Other\"}"));
        // The mark of the request runs out: the time itself is what is
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(asked.elapsed() > FileHosts::treeWindowMsecs + 500, LiveMsecs);
        const auto treeOf = [](const char *name) {
            return QByteArray("{\"code\":0,\"data\":[{\"id\":\"1\",\"name\":\"") + name +
                   "\",\"pid\":\"0\",\"type\":0}],\"response\":\"GetDevStructureTree\"}";
        };
        const QJsonValue late(QJsonObject{{"id", "1"}, {"name", "Late"}, {"pid", "0"}, {"type", 0}});
        QVERIFY(fake.command("FakeFlood", "192.0.2.1;" + hostPort + ";1;0;" + treeOf("Late")));
        // The round trip of a window notification, sent after the late tree,
        // lets the client read what came before it.
        answersAWindowNotification();
        QVERIFY(!api->serverQueryHostFileInfo(SignalA, QStringLiteral("0")).contains(late));
        QVERIFY(fake.set("hosttree="));
        before = treeRequests();
        api->serverGetHostFileInfo(SignalA);
        QTRY_COMPARE_WITH_TIMEOUT(treeRequests(), before + 1, LiveMsecs);
        QTRY_VERIFY_WITH_TIMEOUT(
            api->serverQueryHostFileInfo(SignalA, QStringLiteral("0"))
                .contains(QJsonValue(QJsonObject{{"id", "1"}, {"name", "Clips"}, {"pid", "0"}, {"type", 0}})),
            LiveMsecs);
        QVERIFY(!api->serverQueryHostFileInfo(SignalA, QStringLiteral("0")).contains(late));
        QVERIFY(fake.set("filehost="));
    } else if (kind == "peer") {
        // Another peer (here from the client's loopback) sends replies in
        // bursts that spend the port's common budget; the node's own lines
        // between the bursts are all logged.
        QUdpSocket peer;
        QVERIFY(peer.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        const QHostAddress client(QString::fromLatin1(qgetenv("KOVA_CLIENT_ADDR")));
        ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
        for (int round = 0; round < 5; ++round) {
            for (int i = 0; i < 250; ++i) {
                const QByteArray reply = "{Whatever;" + QByteArray::number(i) + '}';
                QCOMPARE(peer.writeDatagram(reply, client, 41234), qint64(reply.size()));
            }
            // They are queued before the node's line, which follows them.
            const QByteArray note =
                "{NodeNote;" + QByteArray::number(round) + ";" + QByteArray(40, 'n') + '}';
            QVERIFY(fake.command("FakeGroup", "192.0.2.1;41234;" + note));
            QTRY_VERIFY_WITH_TIMEOUT(!log.with(QString::fromLatin1(note)).isEmpty(), LiveMsecs);
        }
    } else if (kind == "alarm") {
        const QByteArray name(8000, 'W');
        QVERIFY(fake.command("FakeGroup", "224.169.1.1;41237;{\"data\":{\"eventID\":\"e1\",\"name\":\"" +
                                              name + "\",\"next_time\":5},\"request\":\"ActiveAudio\"}"));
        QQuickItem *dialog = main.item("audio_event_select");
        QVERIFY(dialog);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible() && dialog->opacity() == 1.0, LiveMsecs);
        QQuickItem *text = main.item("audio_event_name");
        QVERIFY(text);
        QCOMPARE(text->property("text").toString().size(), 8000);
        // Kept inside the message's area.
        QVERIFY(text->property("paintedHeight").toReal() <= text->height());
    }

    // The floods: what they write to the log is measured until the checks
    // below are through.
    std::unique_ptr<ScopedLogCapture> flood;
    QElapsedTimer flooding;
    if (kind == "alarmflood" || kind == "hosttrees") {
        flood.reset(new ScopedLogCapture(ScopedLogCapture::Output::Quiet));
        flooding.start();
    }
    if (kind == "alarmflood") {
        // Alarms for an encoder no signal uses, each one different, in
        // bursts that the socket's buffer takes in large part.
        for (int burst = 0; burst < 20; ++burst)
            QVERIFY(fake.command("FakeFlood",
                                 "224.169.1.1;41237;500;0;{\"data\":{\"next_time\":%n,\"src_ip\":"
                                 "\"192.0.2.99\"},\"request\":\"ActiveInput\"}"));
    } else if (kind == "hosttrees") {
        QVERIFY(!hostPort.isEmpty());
        QVERIFY(fake.command("FakeFlood", "192.0.2.1;" + hostPort +
                                              ";2000;3000;{\"code\":0,\"data\":[{\"id\":\"%n\",\"name\":"
                                              "\"Forged%p\",\"pid\":\"0\",\"type\":1}],\"response\":"
                                              "\"GetDevStructureTree\"}"));
    }

    answersAWindowNotification();
    clockMoves();
    otherPreviewsChange();
    if (flood) {
        // The flooded port's lines are bounded by its budget: a bucket's
        // worth and the steady rate of the time it took, with the other
        // lines of the client beside them. The alarms come from the node,
        // whose lines also spend the share of their own: its burst and its
        // rate. The window notification after the flood is still in the
        // log, and no tree nobody asked for.
        const qint64 seconds = flooding.elapsed() / 1000 + 1;
        const LogBudget::Limits limits;
        const qint64 own =
            kind == "alarmflood" ? limits.ownBurstBytes + limits.ownBytesPerSecond * seconds : 0;
        const qint64 bound = limits.burstBytes + 2000 * seconds + own;
        std::fprintf(stderr, "%s: %lld characters logged in %lld s\n", QTest::currentDataTag(),
                     static_cast<long long>(flood->chars()), static_cast<long long>(seconds));
        QVERIFY2(flood->chars() <= bound, qPrintable(QString::number(flood->chars())));
        QVERIFY(!flood->with(QStringLiteral("{SetWindows;") + PanelId).isEmpty());
        QVERIFY(flood->with(QStringLiteral("Forged")).isEmpty());
        // The trees did reach the host socket: their sender was said.
        if (kind == "hosttrees")
            QVERIFY(!flood->with(QStringLiteral("not asked")).isEmpty());
        flood.reset();
    }
    // Camera A: a frame that did not decode leaves its last good picture;
    // its next good frame shows.
    QVERIFY(near(pictureColour(SignalA), lastA));
    lastA = lastA == QColor(200, 40, 40) ? QColor(200, 40, 200) : QColor(200, 40, 40);
    QVERIFY(frame(GroupA, PortA, lastA));
    QTRY_VERIFY_WITH_TIMEOUT(near(pictureColour(SignalA), lastA), LiveMsecs);

    // Memory: a picture or a bar sized by a hostile number would take
    // gigabytes.
    const long grownKb = residentKb() - baselineKb;
    std::fprintf(stderr, "%s: resident size grew by %ld KiB since the login\n", QTest::currentDataTag(),
                 grownKb);
    QVERIFY2(grownKb < 256 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKb)));
    QVERIFY(main.shoot(QStringLiteral("hostile-e2e-%1.png").arg(QString::fromLatin1(kind))));
}

QTEST_MAIN(TstHostileE2e)
#include "tst_hostile_e2e.moc"
