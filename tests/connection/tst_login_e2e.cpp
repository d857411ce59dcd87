// Login, discovery and download against the fake node of the peer namespace
// (client 192.0.2.1, node 192.0.2.2).
#include "FakeControl.h"
#include "ImServerApi.h"
#include "LoginFlow.h"
#include "MulticastSocket.h"
#include "NetnsGuard.h"
#include "NodeSockets.h"
#include "ProjectFixture.h"
#include "SettingsFile.h"
#include "UDPThread.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSettings>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <functional>
#include <memory>

using SocketBinder = std::function<bool(QUdpSocket *, const QString &)>;
Q_DECLARE_METATYPE(SocketBinder)

namespace
{
// The login's time-outs, as the core object's login flow has them.
constexpr int discoveryMsecs = LoginFlow::defaultTimeouts.discoveryMsecs;
constexpr int chunkMsecs = LoginFlow::defaultTimeouts.chunkMsecs;
// The least time a time-out can be seen to take here: the test's clock
// starts a little after the product's timer, and stops a little after it.
constexpr int earliest(int timeoutMsecs)
{
    return timeoutMsecs - 100;
}
// How long a login that a discovery time-out ends is waited for: the
// time-out and 3 s for a machine whose every core is busy.
constexpr int discoveryEndWait = discoveryMsecs + 3000;
// How long a login time-out that must not come is waited for: the longest
// the login timer could still run after the last chunk, the download's
// silence before the file is handed over, and a margin.
constexpr int noTimeoutWait = chunkMsecs + UDPThread::silenceMsecs + 100;
} // namespace

class TstLoginE2e : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void groupDatagramsReachTheSockets_data();
    void groupDatagramsReachTheSockets();
    void othersUploadsStayOutOfTheDownloadPort();
    void discoveryRequestsThePack();
    void stalledTransferFailsAfterTwoSeconds();
    void noAnswerFailsAfterFiveSeconds();
    void strayChunksAfterAFailedLoginAreIgnored();
    void fullLoginShowsThePages();
    void droppedChunkIsFetchedAgain();
    void forgedChunksFromTheNodesAddress_data();
    void forgedChunksFromTheNodesAddress();
    void packOfAnotherDigestIsToldAfterTheRepeats();
    void wrongPasswordIsCounted_data();
    void wrongPasswordIsCounted();
    void offlineAccount_data();
    void offlineAccount();
    void offlineWithoutSampleFails();
    void tinyDesignSizeIsRefusedThenANormalProjectLogsIn();

private:
    void writeOfflineAccount();
    std::unique_ptr<ImServerApi> makeApi();
    // Writes the project and pack the fake node serves.
    void serveProject(const QByteArray &pack = QByteArray(), const QByteArray &projectBytes = QByteArray());
    QString dataPath(const char *name) const;
    FakeControl fake;
    QString client;
    QTemporaryDir files;
    // The client's data directory.
    QTemporaryDir data;
    QByteArray project;
    QByteArray pack;
};

static const char *const kProject = R"(
Encrypt=0
User{
Name=op
Password=pw
PageList=1|2
}
PicFiles{
toolbar_a.png|toolbar_b.png
}
UI{
UISize=1280x720
SysEn=1
Page{
ID=1
Name=Wall
}
Page{
ID=2
Name=Rooms
}
}
)";

void TstLoginE2e::initTestCase()
{
    NetnsGuard::require();
    QVERIFY(fake.openNode());
    client = QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"));
    QVERIFY(files.isValid());
    QVERIFY(data.isValid());
}

void TstLoginE2e::init()
{
    QVERIFY(fake.reset());
    // No settings (a lock-out, an offline account) and no cache of an
    // earlier case.
    for (const char *name : {"control.ini", "pic.dat", "config_host.cfg", "toolbar_a.png", "toolbar_b.png"})
        QFile::remove(dataPath(name));
}

QString TstLoginE2e::dataPath(const char *name) const
{
    return data.filePath(QString::fromLatin1(name));
}

void TstLoginE2e::serveProject(const QByteArray &packBytes, const QByteArray &projectBytes)
{
    project = projectBytes.isEmpty() ? ProjectFixture::project(kProject) : projectBytes;
    pack = packBytes.isEmpty() ? ProjectFixture::picturePack({ProjectFixture::png(QStringLiteral("red")),
                                                              ProjectFixture::png(QStringLiteral("blue"))})
                               : packBytes;
    QVERIFY(ProjectFixture::writeFile(files.filePath(QStringLiteral("config_host.cfg")), project));
    QVERIFY(ProjectFixture::writeFile(files.filePath(QStringLiteral("pic.dat")), pack));
    QVERIFY(fake.set("pack=" + files.filePath(QStringLiteral("pic.dat")).toLocal8Bit() +
                     ";project=" + files.filePath(QStringLiteral("config_host.cfg")).toLocal8Bit()));
}

std::unique_ptr<ImServerApi> TstLoginE2e::makeApi()
{
    // A login at once: the download request waits for the download thread
    // to bind its port.
    return std::make_unique<ImServerApi>(nullptr, data.path());
}

void TstLoginE2e::groupDatagramsReachTheSockets_data()
{
    QTest::addColumn<SocketBinder>("bind");
    QTest::addColumn<QString>("group");
    QTest::newRow("command socket, command group") << SocketBinder([](QUdpSocket *s, const QString &ip) {
        return NodeSockets::bindSendSocket(s, ip).joined;
    }) << "224.168.1.1";
    QTest::newRow("scan socket, command group") << SocketBinder([](QUdpSocket *s, const QString &ip) {
        return NodeSockets::bindScanSocket(s, ip).joined;
    }) << "224.168.1.1";
    QTest::newRow("event socket, event group") << SocketBinder([](QUdpSocket *s, const QString &ip) {
        return NodeSockets::bindEventSocket(s, ip).joined;
    }) << "224.169.1.1";
}

void TstLoginE2e::groupDatagramsReachTheSockets()
{
    // A peer's datagram to a group reaches the socket bound as the login
    // binds it, and so its slot.
    QFETCH(SocketBinder, bind);
    QFETCH(QString, group);
    QUdpSocket socket;
    QVERIFY(bind(&socket, client));
    QSignalSpy ready(&socket, &QUdpSocket::readyRead);
    const QByteArray text = "{SetStatus;B_5_1}";
    QCOMPARE(fake.ask("{FakeGroup;" + group.toLatin1() + ";" + QByteArray::number(socket.localPort()) + ";" +
                      text + "}"),
             QByteArray("{FakeGroup;ok}"));
    QTRY_VERIFY(ready.count() >= 1);
    const QNetworkDatagram d = socket.receiveDatagram();
    QCOMPARE(d.data(), text);
    QCOMPARE(d.senderAddress(), fake.peer());
}

void TstLoginE2e::othersUploadsStayOutOfTheDownloadPort()
{
    // The command socket has joined the command group; the download port is
    // bound to the wildcard address. A client's upload to the group on that
    // port must not reach the download socket.
    QUdpSocket command;
    QVERIFY(NodeSockets::bindSendSocket(&command, client).joined);
    QUdpSocket download;
    QVERIFY(MulticastSocket::bindWildcard(&download, 5000));
    fake.ask("{FakeGroup;224.168.1.1;5000;upload}");
    fake.ask("{FakeGroup;" + client.toLatin1() + ";5000;direct}");
    QTRY_VERIFY(download.hasPendingDatagrams());
    QCOMPARE(download.receiveDatagram().data(), QByteArray("direct"));
    QTest::qWait(100);
    QVERIFY(!download.hasPendingDatagrams());
}

void TstLoginE2e::discoveryRequestsThePack()
{
    QVERIFY(fake.set("packsize=30000"));
    auto api = makeApi();
    QSignalSpy progress(api.get(), &ImServerApi::callDownProgress);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    // 30000 bytes are four chunks of 7000 and one of 2000.
    QTRY_COMPARE_WITH_TIMEOUT(progress.count(), 5, 4000);
    QTRY_COMPARE(progress.last().at(0).toFloat(), 1.0f);
    const QList<QByteArray> journal = fake.journal();
    QVERIFY2(journal.contains("{GetNodes}"), journal.join(' ').constData());
    QVERIFY2(journal.contains("{DownloadFile;7;pic.dat;" + client.toLatin1() + ",5000,7000,1000}"),
             journal.join(' ').constData());
}

void TstLoginE2e::stalledTransferFailsAfterTwoSeconds()
{
    QVERIFY(fake.set("packsize=70000;stall=3"));
    auto api = makeApi();
    QSignalSpy progress(api.get(), &ImServerApi::callDownProgress);
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QElapsedTimer sinceLastChunk;
    connect(api.get(), &ImServerApi::callDownProgress, this, [&sinceLastChunk] { sinceLastChunk.start(); });
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 6000);
    QCOMPARE(login.at(0).at(0).toBool(), false);
    QCOMPARE(progress.count(), 3);
    QCOMPARE(progress.last().at(0).toFloat(), 0.3f);
    const qint64 waited = sinceLastChunk.elapsed();
    QVERIFY2(waited >= earliest(chunkMsecs), qPrintable(QString::number(waited)));
}

void TstLoginE2e::noAnswerFailsAfterFiveSeconds()
{
    QVERIFY(fake.set("answer=0"));
    auto api = makeApi();
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, discoveryEndWait);
    QCOMPARE(login.at(0).at(0).toBool(), false);
    QVERIFY2(clock.elapsed() >= earliest(discoveryMsecs), qPrintable(QString::number(clock.elapsed())));
    QVERIFY(fake.journal().contains("{GetNodes}"));
}

void TstLoginE2e::strayChunksAfterAFailedLoginAreIgnored()
{
    // A stalled login times out; the rest of the file that the node sends
    // afterwards must neither move the progress nor arm another time-out.
    QVERIFY(fake.set("packsize=20000;stall=1"));
    auto api = makeApi();
    QSignalSpy progress(api.get(), &ImServerApi::callDownProgress);
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 6000);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(fake.ask("{FakeChunks;pic.dat;" + client.toLatin1() + "}"), QByteArray("{FakeChunks;ok}"));
    QTest::qWait(noTimeoutWait);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(login.count(), 1);
}

void TstLoginE2e::fullLoginShowsThePages()
{
    serveProject();
    auto api = makeApi();
    QSignalSpy load(api.get(), &ImServerApi::callQmlLoad);
    QSignalSpy pages(api.get(), &ImServerApi::callQmlCreatePage);
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QSignalSpy refused(api.get(), &ImServerApi::callLoginMsgError);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 6000);
    QCOMPARE(login.at(0).at(0).toBool(), true);
    QCOMPARE(load.count(), 1);
    QCOMPARE(load.at(0).at(0).toBool(), true);
    QCOMPARE(pages.count(), 2);
    QCOMPARE(pages.at(0).at(0).toString(), QStringLiteral("1"));
    QCOMPARE(pages.at(1).at(0).toString(), QStringLiteral("2"));
    QCOMPARE(refused.count(), 0);

    // The pack first, then the project, each asked for once.
    const QByteArray request = "{DownloadFile;7;%1;" + client.toLatin1() + ",5000,7000,1000}";
    const QList<QByteArray> downloads = fake.journal("DownloadFile");
    QCOMPARE(downloads, (QList<QByteArray>{QByteArray(request).replace("%1", "pic.dat"),
                                           QByteArray(request).replace("%1", "config_host.cfg")}));
    // Both files are cached as they came, the pictures under their names.
    QFile cachedPack(dataPath("pic.dat")), cachedProject(dataPath("config_host.cfg"));
    QVERIFY(cachedPack.open(QIODevice::ReadOnly) && cachedProject.open(QIODevice::ReadOnly));
    QCOMPARE(cachedPack.readAll(), pack);
    QCOMPARE(cachedProject.readAll(), project);
    QVERIFY(QFile::exists(dataPath("toolbar_b.png")));

    // The session is open: the login timer is gone for good, and chunks the
    // node sends later neither arm it nor load anything.
    fake.ask("{FakeChunks;config_host.cfg;" + client.toLatin1() + "}");
    QTest::qWait(noTimeoutWait);
    QCOMPARE(login.count(), 1);
    QCOMPARE(load.count(), 1);
}

// Regression: a design size of 1 x 1 scaled every widget by the screen size
// and asked for pictures of terabytes. The client refuses the project with
// the login message, keeps running and logs in with the next project.
void TstLoginE2e::tinyDesignSizeIsRefusedThenANormalProjectLogsIn()
{
    serveProject(QByteArray(), ProjectFixture::project(QString::fromLatin1(kProject).replace(
                                   QStringLiteral("UISize=1280x720"), QStringLiteral("UISize=1x1"))));
    auto api = makeApi();
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QSignalSpy refused(api.get(), &ImServerApi::callLoginMsgError);
    QSignalSpy pages(api.get(), &ImServerApi::callQmlCreatePage);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 6000);
    QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("Download resource failed, please reload!"));
    QCOMPARE(pages.count(), 0);
    QCOMPARE(login.count(), 0);

    serveProject();
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 6000);
    QCOMPARE(login.at(0).at(0).toBool(), true);
    QCOMPARE(pages.count(), 2);
    QCOMPARE(refused.count(), 1);
    QCOMPARE(api->getWindowSize(), QSize(1280, 720));
}

void TstLoginE2e::droppedChunkIsFetchedAgain()
{
    // A pack of three chunks whose middle one is lost on the first pass.
    serveProject(ProjectFixture::picturePack({QByteArray(9000, 'a'), QByteArray(9000, 'b')}));
    QVERIFY(fake.set("drop=1"));
    auto api = makeApi();
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 8000);
    QCOMPARE(login.at(0).at(0).toBool(), true);
    const QList<QByteArray> downloads = fake.journal("DownloadFile");
    QVERIFY2(downloads.contains("{DownloadFile;7;pic.dat;" + client.toLatin1() + ",5000,7000,1000;1}"),
             downloads.join(' ').constData());
    QFile cachedPack(dataPath("pic.dat"));
    QVERIFY(cachedPack.open(QIODevice::ReadOnly));
    QCOMPARE(cachedPack.readAll(), pack);
}

void TstLoginE2e::forgedChunksFromTheNodesAddress_data()
{
    // A forger at the node's address disturbs one file of the login: the
    // picture pack, which the node's digest decides, or the project file,
    // which has none. The pack is seven chunks, the project one.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("knobs");
    QTest::addColumn<int>("wholeRequests"); // of that file
    QTest::addColumn<QByteArray>("gaps");   // a request of missing chunks, or none
    QTest::addColumn<QString>("refusal");   // the login screen's message, or none
    const QByteArray pack("pic.dat"), project("config_host.cfg");
    // One forged datagram before each request costs the pack nothing: the
    // node's copy is kept beside it, and the digest decides.
    QTest::newRow("pack: chunk 0 forged before every request")
        << pack << QByteArray("spoil=pic.dat:99") << 1 << QByteArray() << QString();
    QTest::newRow("pack: last chunk forged before every request")
        << pack << QByteArray("spoil=pic.dat:99:last") << 1 << QByteArray() << QString();
    QTest::newRow("pack: chunk 0 announcing one chunk more before every request")
        << pack << QByteArray("spoil=pic.dat:99:count") << 1 << QByteArray() << QString();
    QTest::newRow("pack: a stray chunk of count 65536 first")
        << pack << QByteArray("forge=1:65536") << 1 << QByteArray() << QString();
    QTest::newRow("pack: one chunk of count 60000 first")
        << pack << QByteArray("forge=1:60000") << 1 << QByteArray() << QString();
    QTest::newRow("pack: every other chunk announcing one chunk more")
        << pack << QByteArray("raise=pic.dat") << 1 << QByteArray() << QString();
    // The node's chunks 2 to 6 are lost and a whole forged set of five
    // chunks comes: the pack's gaps are asked for, not the pack again.
    QTest::newRow("pack: chunks lost and a whole forged set of more chunks than are left")
        << pack << QByteArray("drop=2,3,4,5,6;forge=5:5") << 1 << QByteArray(";2,3,4,5,6") << QString();
    // Without a digest two different copies of a chunk leave the file
    // undecided: it is asked for again, and a forger who disturbs every
    // request ends the login.
    QTest::newRow("project: chunk 0 forged before the first request")
        << project << QByteArray("spoil=config_host.cfg:1") << 2 << QByteArray() << QString();
    QTest::newRow("project: chunk 0 forged before every request")
        << project << QByteArray("spoil=config_host.cfg:99") << 1 + LoginFlow::maxRefetches << QByteArray()
        << QStringLiteral("Download disturbed: parts of the file disagreed. Please reload!");
}

void TstLoginE2e::forgedChunksFromTheNodesAddress()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, knobs);
    QFETCH(int, wholeRequests);
    QFETCH(QByteArray, gaps);
    QFETCH(QString, refusal);
    QList<QByteArray> pictures;
    for (char c : {'a', 'b', 'c', 'd', 'e'})
        pictures << QByteArray(9000, c);
    serveProject(ProjectFixture::picturePack(pictures));
    QVERIFY(fake.set(knobs));
    auto api = makeApi();
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QSignalSpy refused(api.get(), &ImServerApi::callLoginMsgError);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count() + refused.count(), 1, 20000);
    const QByteArray request = "{DownloadFile;7;" + file + ';' + client.toLatin1() + ",5000,7000,1000";
    const QList<QByteArray> downloads = fake.journal("DownloadFile");
    QVERIFY2(downloads.count(request + '}') == wholeRequests, downloads.join(' ').constData());
    if (!gaps.isEmpty())
        QVERIFY2(downloads.contains(request + gaps + '}'), downloads.join(' ').constData());
    if (!refusal.isEmpty()) {
        QCOMPARE(login.count(), 0);
        QCOMPARE(refused.at(0).at(0).toString(), refusal);
        return;
    }
    QVERIFY2(refused.isEmpty(), qPrintable(refused.value(0).value(0).toString()));
    QCOMPARE(login.at(0).at(0).toBool(), true);
    QFile cached(dataPath(file.constData()));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), file == "pic.dat" ? pack : project);
}

void TstLoginE2e::packOfAnotherDigestIsToldAfterTheRepeats()
{
    // The node announces a digest its own pack does not have: the pack is
    // asked for again a few times, then the login screen says why.
    serveProject();
    QVERIFY(fake.set("md5=0123456789abcdef0123456789abcdef"));
    auto api = makeApi();
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QSignalSpy refused(api.get(), &ImServerApi::callLoginMsgError);
    QVERIFY(api->ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count() + refused.count(), 1, 15000);
    QCOMPARE(login.count(), 0);
    QCOMPARE(refused.at(0).at(0).toString(),
             QStringLiteral("Download refused: not the file the node announced."));
    const QByteArray request = "{DownloadFile;7;pic.dat;" + client.toLatin1() + ",5000,7000,1000}";
    QCOMPARE(fake.journal("DownloadFile").count(request), 1 + LoginFlow::maxRefetches);
    QVERIFY(!QFile::exists(dataPath("pic.dat")));
}

void TstLoginE2e::wrongPasswordIsCounted_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<qint64>("ago");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("after");
    QTest::newRow("first failure") << 0 << qint64(0) << "bad" << 1;
    QTest::newRow("failure 100 s after the last") << 3 << qint64(100) << "bad" << 4;
    QTest::newRow("failure 300 s after the last restarts") << 3 << qint64(300) << "bad" << 1;
    QTest::newRow("a success keeps the count") << 2 << qint64(10) << "pw" << 2;
}

void TstLoginE2e::wrongPasswordIsCounted()
{
    QFETCH(int, before);
    QFETCH(qint64, ago);
    QFETCH(QString, password);
    QFETCH(int, after);
    const qint64 last = QDateTime::currentSecsSinceEpoch() - ago;
    {
        QSettings ini(dataPath("control.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Local/loginfail"), before);
        ini.setValue(QStringLiteral("Local/logintime"), last);
    }
    serveProject();
    auto api = makeApi();
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QSignalSpy refused(api.get(), &ImServerApi::callLoginMsgError);
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    QVERIFY(api->ServerLogin(QStringLiteral("op"), password, client, QString()));
    const bool accepted = password == QLatin1String("pw");
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 6000);
        QCOMPARE(login.at(0).at(0).toBool(), true);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 6000);
        QCOMPARE(refused.at(0).at(0).toString(), QStringLiteral("User or Password Error"));
        // The refusal stopped the login timer: no time-out follows (checked
        // once; the wait is long).
        if (before == 0) {
            QTest::qWait(noTimeoutWait);
            QCOMPARE(login.count(), 0);
        }
    }
    QSettings ini(dataPath("control.ini"), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Local/loginfail")).toInt(), after);
    const qint64 stored = ini.value(QStringLiteral("Local/logintime")).toLongLong();
    if (accepted) {
        QCOMPARE(stored, last);
    } else {
        QVERIFY(stored >= start && stored <= QDateTime::currentSecsSinceEpoch());
    }
}

void TstLoginE2e::writeOfflineAccount()
{
    const QString key = QStringLiteral("k0123456789abcdef0123456789abcde");
    {
        QSettings ini(dataPath("control.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Local/offlineUser"), QStringLiteral("guest"));
        ini.setValue(QStringLiteral("Local/cipherKey"), key);
        ini.setValue(QStringLiteral("Local/offlinePassword"),
                     SettingsFile::encipherPassword(QStringLiteral("guestpw"), key));
    }
}

void TstLoginE2e::offlineAccount_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("opens");
    QTest::newRow("offline account opens the sample") << "guestpw" << true;
    QTest::newRow("wrong offline password fails") << "guestPW" << false;
}

void TstLoginE2e::offlineAccount()
{
    QFETCH(QString, password);
    QFETCH(bool, opens);
    writeOfflineAccount();
    QVERIFY(fake.set("answer=0"));
    auto api = makeApi();
    QSignalSpy load(api.get(), &ImServerApi::callQmlLoad);
    QSignalSpy pages(api.get(), &ImServerApi::callQmlCreatePage);
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(api->ServerLogin(QStringLiteral("guest"), password, client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, discoveryEndWait);
    QVERIFY2(clock.elapsed() >= earliest(discoveryMsecs), qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(login.at(0).at(0).toBool(), opens);
    QCOMPARE(load.count(), opens ? 1 : 0);
    QCOMPARE(pages.count() > 0, opens);
    // One answer only: the loader's, not a second one of the time-out.
    QTest::qWait(300);
    QCOMPARE(login.count(), 1);
}

void TstLoginE2e::offlineWithoutSampleFails()
{
    // This build carries no sample project: the time-out reports the
    // failure instead of claiming a login.
    QVERIFY(!QFile::exists(QStringLiteral(":/config.txt")));
    writeOfflineAccount();
    QVERIFY(fake.set("answer=0"));
    auto api = makeApi();
    QSignalSpy login(api.get(), &ImServerApi::callQmlLogin);
    QVERIFY(api->ServerLogin(QStringLiteral("guest"), QStringLiteral("guestpw"), client, QString()));
    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, discoveryEndWait);
    QCOMPARE(login.at(0).at(0).toBool(), false);
    QTest::qWait(300);
    QCOMPARE(login.count(), 1);
}

QTEST_GUILESS_MAIN(TstLoginE2e)
#include "tst_login_e2e.moc"
