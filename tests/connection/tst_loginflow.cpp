// The login flow on its own, over a recorder instead of the sockets and with
// time-outs of a few milliseconds: the client is 192.0.2.1, the node
// 192.0.2.2.
#include "DatagramRecorder.h"
#include "FakeLoaderDownload.h"
#include "FakeLoaderMedia.h"
#include "FakeSettingsSave.h"
#include "LoginFlow.h"
#include "NodeDiscovery.h"
#include "NodeWire.h"
#include "ProjectModel.h"
#include "UDPThread.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TstLoginFlow : public QObject
{
    Q_OBJECT
private slots:
    void noAnswerEndsTheLogin();
    void chosenNodeIsAskedAndASilentTransferEndsTheLogin();
    void laterTimeOutsAndChunksDoNothing();
    void lockedOutLoginSendsNothing();
    void refusedProjectEndsTheLogin_data();
    void refusedProjectEndsTheLogin();
    void longMissingListIsAskedInSeveralRequests();
    void slowPackIntakeIsNoSilence();
    void projectHandedOverStopsTheTimeOut_data();
    void projectHandedOverStopsTheTimeOut();
    void refusedDownloadSaysWhy_data();
    void refusedDownloadSaysWhy();
    void repeatsAreCountedPerLogin();
    void refusedAccountIsCountedAndSaved_data();
    void refusedAccountIsCountedAndSaved();
};

namespace
{
const QString client = QStringLiteral("192.0.2.1");
const QHostAddress node(QStringLiteral("192.0.2.2"));

struct Flow {
    explicit Flow(LoginFlow::Timeouts timeouts = LoginFlow::Timeouts{20, 10})
        : flow(&context, &wire, &model, &transfer, timeouts)
    {
        flow.deliverTo(loader);
        wire.setSink(&recorder);
        wire.setContext(&context);
        loader.setDataDir(dir.path());
        download.account = FakeLoaderDownload::openAccount(model);
    }
    QStringList sent() const
    {
        QStringList out;
        for (const SentDatagram &d : recorder.sent())
            out << d.text() + QStringLiteral(" -> ") + d.to();
        return out;
    }
    QTemporaryDir dir;
    NodeContext context;
    DatagramRecorder recorder;
    NodeWire wire;
    ProjectModel model;
    FakeLoaderDownload download;
    FakeLoaderMedia media;
    ProjectLoader loader{model, download, download, download, media};
    UDPThread transfer; // never started: only its chunk state is used
    LoginFlow flow;
    QSignalSpy login{&flow, &LoginFlow::callQmlLogin};
};
} // namespace

void TstLoginFlow::noAnswerEndsTheLogin()
{
    Flow f;
    f.context.nodes.append({QStringLiteral("192.0.2.9"), QStringLiteral("old")});
    f.context.nodeIndex = 0;
    QVERIFY(f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    // The nodes of an earlier login are forgotten; the request goes out on
    // the scan socket to the command group.
    QVERIFY(f.context.nodes.isEmpty());
    QCOMPARE(f.context.nodeIndex, -1);
    QCOMPARE(f.context.localIp, client);
    QCOMPARE(f.sent(), QStringList{QStringLiteral("{GetNodes} -> 224.168.1.1:41234")});
    QCOMPARE(f.recorder.sent().at(0).channel, UdpChannel::Scan);
    QVERIFY(f.flow.isPending());
    QVERIFY(f.login.wait(2000));
    QCOMPARE(f.login.at(0).at(0).toBool(), false);
    QVERIFY(!f.flow.isPending());
}

void TstLoginFlow::chosenNodeIsAskedAndASilentTransferEndsTheLogin()
{
    // The discovery time-out is shorter than the chunk time-out here.
    Flow f(LoginFlow::Timeouts{10, 100});
    QVERIFY(f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    f.recorder.clear();
    // A node that never serves downloads is recorded, not chosen; the next
    // one is chosen and asked for the pack.
    f.flow.discoveryAnswer("{a;100;1,0}", QHostAddress(QStringLiteral("192.0.2.3")));
    QVERIFY(f.recorder.sent().isEmpty());
    f.flow.discoveryAnswer("{b;7;1,0}", node);
    QCOMPARE(f.context.nodes.size(), 2);
    QCOMPARE(f.context.nodeIndex, 1);
    QCOMPARE(f.sent(), QStringList{QStringLiteral("{DownloadFile;7;pic.dat;192.0.2.1,5000,7000,1000} -> "
                                                  "192.0.2.2:41234")});
    QCOMPARE(f.flow.requestedFile(), QStringLiteral("pic.dat"));
    // A datagram that is too long or not from an IPv4 sender is no answer.
    f.flow.discoveryAnswer(QByteArray(NodeDiscovery::maxAnswerBytes + 1, 'x'),
                           QHostAddress(QStringLiteral("192.0.2.4")));
    f.flow.discoveryAnswer("{c;8;1,0}", QHostAddress(QStringLiteral("2001:db8::4")));
    QCOMPARE(f.context.nodes.size(), 2);
    // A chunk replaces the discovery time-out by the chunk time-out; when
    // no other chunk follows, that one ends the login and the request is
    // dropped.
    QElapsedTimer clock;
    clock.start();
    f.flow.chunkArrived();
    QVERIFY(f.login.wait(2000));
    QVERIFY2(clock.elapsed() >= 95, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(f.login.at(0).at(0).toBool(), false);
    QVERIFY(f.flow.requestedFile().isEmpty());
}

void TstLoginFlow::laterTimeOutsAndChunksDoNothing()
{
    Flow f;
    QVERIFY(f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QVERIFY(f.login.wait(2000));
    // The login has ended: another time-out and a stray chunk report nothing
    // more.
    f.flow.expire();
    f.flow.chunkArrived();
    f.flow.expire();
    QCOMPARE(f.login.count(), 1);
    // An answer after the end is recorded but chooses no node.
    f.flow.discoveryAnswer("{b;7;1,0}", node);
    QCOMPARE(f.context.nodes.size(), 1);
    QCOMPARE(f.context.nodeIndex, -1);
}

void TstLoginFlow::lockedOutLoginSendsNothing()
{
    Flow f;
    QSignalSpy error(&f.flow, &LoginFlow::callLoginMsgError);
    // The message is translated through the run's table.
    f.model.runLanguageMap.insert(QStringLiteral("Failed too often. Please try again later."),
                                  QStringLiteral("[Failed too often. Please try again later.]"));
    f.flow.account.loginfail = 5;
    f.flow.account.logintime = QDateTime::currentSecsSinceEpoch();
    QVERIFY(!f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    QVERIFY(!f.flow.isPending());
    QVERIFY(f.recorder.sent().isEmpty());
    QCOMPARE(error.count(), 1);
    QVERIFY2(error.at(0).at(0).toString().startsWith(
                 QStringLiteral("[Failed too often. Please try again later.] ")),
             qPrintable(error.at(0).at(0).toString()));
}

void TstLoginFlow::refusedProjectEndsTheLogin_data()
{
    QTest::addColumn<QByteArray>("project");
    QTest::newRow("no UI block") << QByteArray("Signal{\r\n}\r\n");
    QTest::newRow("UISize 0x0") << QByteArray("UI{\r\nUISize=0x0\r\n}\r\n");
    QTest::newRow("UISize unreadable") << QByteArray("UI{\r\nUISize=wide\r\n}\r\n");
    QTest::newRow("UISize 1x1") << QByteArray("UI{\r\nUISize=1x1\r\n}\r\n");
}

void TstLoginFlow::refusedProjectEndsTheLogin()
{
    QFETCH(QByteArray, project);
    // Long time-outs: the refusal, not a time-out, must end the login.
    Flow f(LoginFlow::Timeouts{60000, 60000});
    QSignalSpy error(&f.loader, &ProjectLoader::callLoginMsgError);
    QVERIFY(f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    f.flow.discoveryAnswer("{b;7;1,0}", node);
    QCOMPARE(f.flow.requestedFile(), QStringLiteral("pic.dat"));
    QCOMPARE(f.loader.loadProject(project), ProjectLoader::Outcome::ProjectRejected);
    QCOMPARE(error.count(), 1);
    QVERIFY(!f.flow.isPending());
    QVERIFY(f.flow.requestedFile().isEmpty());
    // The login is over: neither a late chunk nor the time-out reports a
    // second outcome.
    f.flow.chunkArrived();
    f.flow.expire();
    QCOMPARE(f.login.count(), 0);
}

// Regression: a missing list of 382 KB did not fit one datagram and the
// repeat was dropped silently; it goes out in requests that each fit.
void TstLoginFlow::longMissingListIsAskedInSeveralRequests()
{
    Flow f;
    QVERIFY(f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    f.flow.discoveryAnswer("{b;7;1,0}", node);
    f.recorder.clear();
    QStringList indexes;
    for (int i = 0; i < 65536; i += 2)
        indexes << QString::number(i);
    f.flow.requestMissing(QStringLiteral("config_host.cfg"), indexes.join(QLatin1Char(',')));
    const QString head = QStringLiteral("{DownloadFile;7;config_host.cfg;192.0.2.1,5000,7000,1000;");
    QStringList asked;
    QVERIFY(f.recorder.sent().size() > 1);
    for (const SentDatagram &d : f.recorder.sent()) {
        const QString text = d.text();
        QVERIFY2(text.startsWith(head) && text.endsWith(QLatin1Char('}')), qPrintable(text.left(80)));
        QVERIFY(d.to() == QStringLiteral("192.0.2.2:41234"));
        QVERIFY2(text.size() <= 8000, qPrintable(QString::number(text.size())));
        asked += text.mid(head.size(), text.size() - head.size() - 1).split(QLatin1Char(','));
    }
    QCOMPARE(asked, indexes);
    // A short list stays one request.
    f.recorder.clear();
    f.flow.requestMissing(QStringLiteral("pic.dat"), QStringLiteral("1,3"));
    QCOMPARE(f.sent(), QStringList{QStringLiteral(
                           "{DownloadFile;7;pic.dat;192.0.2.1,5000,7000,1000;1,3} -> 192.0.2.2:41234")});
}

// Regression: taking in a large picture pack kept the GUI thread busy
// beyond the chunk time-out, whose timer kept running meanwhile and ended
// the login before the project file was even asked for.
void TstLoginFlow::slowPackIntakeIsNoSilence()
{
    const int chunkMsecs = 50;
    Flow f(LoginFlow::Timeouts{60000, chunkMsecs});
    // The intake of the pack, made slow: three chunk time-outs of work in
    // this thread before the project file is asked for.
    f.download.onDownload = [&f](const QString &file) {
        QElapsedTimer work;
        work.start();
        while (work.elapsed() < 3 * chunkMsecs) {
        }
        f.flow.downloadFile(file);
    };
    f.download.account = [&f] { return f.flow.checkAccount(f.download); };
    QVERIFY(f.flow.start(QString(), QString(), client, QString()));
    f.flow.discoveryAnswer("{b;7;1,0}", node);
    f.flow.chunkArrived();
    f.flow.fileArrived(QByteArray("\x04\0\0\0abcd", 8), true);
    QCOMPARE(f.flow.requestedFile(), QStringLiteral("config_host.cfg"));
    // A time-out that ran out during the intake fires here.
    QCoreApplication::processEvents();
    QCOMPARE(f.login.count(), 0);
    QVERIFY(f.flow.isPending());
    QSignalSpy loaded(&f.loader, &ProjectLoader::callQmlLogin);
    f.flow.chunkArrived();
    f.flow.fileArrived(QByteArray("UI{\r\nUISize=1920x1080\r\n}\r\n"), true);
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.at(0).at(0).toBool(), true);
    QVERIFY(!f.flow.isPending());
    // The network's silence still ends a login: without the project file
    // the restarted time-out fires.
    Flow g(LoginFlow::Timeouts{60000, chunkMsecs});
    g.download.onDownload = [&g](const QString &file) { g.flow.downloadFile(file); };
    QVERIFY(g.flow.start(QString(), QString(), client, QString()));
    g.flow.discoveryAnswer("{b;7;1,0}", node);
    g.flow.chunkArrived();
    g.flow.fileArrived(QByteArray("\x04\0\0\0abcd", 8), true);
    QVERIFY(g.login.wait(2000));
    QCOMPARE(g.login.at(0).at(0).toBool(), false);
}

// The login's time-out is this flow's alone: once the project file is
// handed to the loader it stands still, whatever the loader makes of it,
// and a refusal ends the login.
void TstLoginFlow::projectHandedOverStopsTheTimeOut_data()
{
    QTest::addColumn<QByteArray>("project");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("loaded") << QByteArray("UI{\r\nUISize=1920x1080\r\n}\r\n") << true;
    QTest::newRow("no UI block") << QByteArray("Signal{\r\n}\r\n") << false;
    QTest::newRow("account refused")
        << QByteArray("User{\r\nName=other\r\nPassword=x\r\n}\r\nUI{\r\nUISize=1920x1080\r\n}\r\n") << false;
}

void TstLoginFlow::projectHandedOverStopsTheTimeOut()
{
    QFETCH(QByteArray, project);
    QFETCH(bool, loaded);
    Flow f(LoginFlow::Timeouts{60000, 60000});
    f.download.onDownload = [&f](const QString &file) { f.flow.downloadFile(file); };
    f.download.account = [&f] { return f.flow.checkAccount(f.download); };
    QSignalSpy outcome(&f.loader, &ProjectLoader::callQmlLogin);
    QVERIFY(f.flow.start(QString(), QString(), client, QString()));
    f.flow.discoveryAnswer("{b;7;1,0}", node);
    f.flow.chunkArrived();
    f.flow.fileArrived(QByteArray("\x04\0\0\0abcd", 8), true);
    QCOMPARE(f.flow.requestedFile(), QStringLiteral("config_host.cfg"));
    f.flow.chunkArrived();
    QVERIFY(f.flow.isTiming());
    f.flow.fileArrived(project, true);
    QCOMPARE(outcome.count(), loaded ? 1 : 0);
    QVERIFY(!f.flow.isTiming());
    QVERIFY(!f.flow.isPending());
}

void TstLoginFlow::refusedDownloadSaysWhy_data()
{
    QTest::addColumn<QByteArray>("announced");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("digestDiffers");
    QTest::addColumn<QString>("message");
    const QString differs = QStringLiteral("Download refused: not the file the node announced.");
    const QString disturbed =
        QStringLiteral("Download disturbed: parts of the file disagreed. Please reload!");
    // Only a digest the node announced can tell that the file is another;
    // the project file has none, and chunks that disagree are a
    // disturbance, most likely a forger's.
    QTest::newRow("pack of another digest") << QByteArray("{b;7;1,0123456789abcdef0123456789abcdef}")
                                            << QStringLiteral("pic.dat") << true << differs;
    QTest::newRow("pack whose chunks disagreed") << QByteArray("{b;7;1,0123456789abcdef0123456789abcdef}")
                                                 << QStringLiteral("pic.dat") << false << disturbed;
    QTest::newRow("project whose chunks disagreed")
        << QByteArray("{b;7;1,0}") << QStringLiteral("config_host.cfg") << false << disturbed;
}

// Regression: every refusal ended in "Download refused: not the file the
// node announced.", also for the project file, which has no digest, and
// when a forger's chunks caused it.
void TstLoginFlow::refusedDownloadSaysWhy()
{
    QFETCH(QByteArray, announced);
    QFETCH(QString, file);
    QFETCH(bool, digestDiffers);
    QFETCH(QString, message);
    Flow f(LoginFlow::Timeouts{60000, 60000});
    QSignalSpy error(&f.flow, &LoginFlow::callLoginMsgError);
    QVERIFY(f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    f.flow.discoveryAnswer(announced, node);
    if (file != f.flow.requestedFile())
        f.flow.downloadFile(file);
    QCOMPARE(f.flow.requestedFile(), file);
    f.recorder.clear();
    const QString request =
        QStringLiteral("{DownloadFile;7;%1;192.0.2.1,5000,7000,1000} -> 192.0.2.2:41234").arg(file);
    // The file is asked for again after each refusal, then the login ends.
    for (int i = 0; i < LoginFlow::maxRefetches; ++i) {
        f.flow.fileRefused(digestDiffers);
        QVERIFY(f.flow.isPending());
    }
    QCOMPARE(f.sent(), QStringList(QVector<QString>(LoginFlow::maxRefetches, request).toList()));
    QCOMPARE(error.count(), 0);
    f.flow.fileRefused(digestDiffers);
    QVERIFY(!f.flow.isPending());
    QCOMPARE(f.recorder.sent().size(), LoginFlow::maxRefetches);
    QCOMPARE(error.count(), 1);
    QCOMPARE(error.at(0).at(0).toString(), message);
    QCOMPARE(f.login.count(), 0);
}

// Planted fault caught: the repeat count not reset at a new login let the
// refusals of one login count against the next.
void TstLoginFlow::repeatsAreCountedPerLogin()
{
    Flow f(LoginFlow::Timeouts{60000, 60000});
    QSignalSpy error(&f.flow, &LoginFlow::callLoginMsgError);
    QVERIFY(f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    f.flow.discoveryAnswer("{b;7;1,0}", node);
    for (int i = 0; i < LoginFlow::maxRefetches; ++i)
        f.flow.fileRefused(false);
    QVERIFY(f.flow.isPending());
    // The operator gives up and logs in again (the time-out ends the first).
    f.flow.expire();
    QCOMPARE(f.login.count(), 1);
    QVERIFY(f.flow.start(QStringLiteral("op"), QStringLiteral("pw"), client, QString()));
    f.flow.discoveryAnswer("{b;7;1,0}", node);
    f.recorder.clear();
    // The new login's first refusal costs one repeat, not the login.
    f.flow.fileRefused(false);
    QVERIFY(f.flow.isPending());
    QCOMPARE(error.count(), 0);
    QCOMPARE(f.sent(), QStringList{QStringLiteral("{DownloadFile;7;pic.dat;192.0.2.1,5000,7000,1000} -> "
                                                  "192.0.2.2:41234")});
}

void TstLoginFlow::refusedAccountIsCountedAndSaved_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("loginfail");
    QTest::addColumn<int>("saves");
    QTest::newRow("wrong password") << QStringLiteral("bad") << false << 1 << 1;
    // A success neither resets the count nor saves.
    QTest::newRow("right password") << QStringLiteral("pw") << true << 0 << 0;
}

// Planted fault caught: a refused login whose count was not saved passed
// the login flow's own tests (only an end-to-end test saw it).
void TstLoginFlow::refusedAccountIsCountedAndSaved()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QFETCH(int, loginfail);
    QFETCH(int, saves);
    Flow f(LoginFlow::Timeouts{60000, 60000});
    QVERIFY(f.flow.start(QStringLiteral("op"), password, client, QString()));
    f.model.userDataList.append(user_data{QStringLiteral("op"), QStringLiteral("pw"), {QStringLiteral("1")}});
    FakeSettingsSave settings;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(f.flow.checkAccount(settings), accepted);
    QVERIFY(!f.flow.isPending());
    QCOMPARE(f.flow.account.loginfail, loginfail);
    QCOMPARE(settings.saves, saves);
    if (!accepted)
        QVERIFY(f.flow.account.logintime >= before);
    QCOMPARE(f.model.currentUser != nullptr, accepted);
}

QTEST_GUILESS_MAIN(TstLoginFlow)
#include "tst_loginflow.moc"
