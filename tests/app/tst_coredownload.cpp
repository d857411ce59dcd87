#include "DatagramRecorder.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"
#include "PreviewStore.h"
#include "ProjectFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace
{
// The client's data directory, one for the whole run.
QString dataDir()
{
    static QTemporaryDir dir;
    return dir.path();
}
} // namespace

// A login against a fake file node inside the private namespace: discovery,
// the picture pack, the project file in chunks with a lost chunk asked for
// again, and the loader building the model from what was downloaded.
class TstCoreDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loginDownloadsAndLoads();

private:
    // Waits for a datagram on the node's command port that starts with text.
    QNetworkDatagram waitFor(const QByteArray &start);
    // Waits for a command the client sends to the node (recorded: a reply
    // from 192.0.2.1 to 127.0.0.1 would not pass the kernel's loopback rule).
    bool waitForCommand(const QString &text);
    void sendChunks(const QByteArray &file, const QList<int> &indexes);

    QUdpSocket command_; // the node's port 41234, joined to the command group
    QUdpSocket node_;    // the node's own address, from which it answers and sends
    QHostAddress client_{QStringLiteral("192.0.2.1")};
    DatagramRecorder recorder_;
};

void TstCoreDownload::initTestCase()
{
    NetnsGuard::require();
    QDir(dataDir()).removeRecursively();
    QVERIFY(command_.bind(QHostAddress::AnyIPv4, 41234, QAbstractSocket::ShareAddress));
    QVERIFY(command_.joinMulticastGroup(QHostAddress(QStringLiteral("224.168.1.1"))));
    QVERIFY(node_.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
}

QNetworkDatagram TstCoreDownload::waitFor(const QByteArray &start)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        while (command_.hasPendingDatagrams()) {
            const QNetworkDatagram d = command_.receiveDatagram();
            if (d.data().startsWith(start))
                return d;
        }
        QTest::qWait(10);
    }
    return QNetworkDatagram();
}

bool TstCoreDownload::waitForCommand(const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        for (const SentDatagram &d : recorder_.take()) {
            if (d.text() == text && d.to() == QLatin1String("127.0.0.1:41234"))
                return true;
        }
        QTest::qWait(10);
    }
    return false;
}

void TstCoreDownload::sendChunks(const QByteArray &file, const QList<int> &indexes)
{
    const int count = (file.size() + 6999) / 7000;
    for (const int i : indexes) {
        QByteArray chunk = ProjectFixture::packRecord(quint32(count), QByteArray());
        chunk += ProjectFixture::packRecord(quint32(i), file.mid(i * 7000, 7000));
        node_.writeDatagram(chunk, client_, 5000);
    }
}

void TstCoreDownload::loginDownloadsAndLoads()
{
    ImServerApi api(nullptr, dataDir());
    QSignalSpy login(&api, &ImServerApi::callQmlLogin);
    QSignalSpy pages(&api, &ImServerApi::callQmlCreatePage);
    QSignalSpy texts(&api, &ImServerApi::callQmlCreateText);

    QString project = QStringLiteral("InNodes{\n");
    // Long enough for three chunks.
    for (int i = 0; i < 250; ++i)
        project += QStringLiteral("10.0.%1.%2-0,信号 %3,udp://m,udp://s,224.168.2.2:%4\n")
                       .arg(i / 200)
                       .arg(i % 200 + 1)
                       .arg(i)
                       .arg(30000 + i);
    project += QStringLiteral("}\nUI{\nUISize=1280x720\nText{\nText=hello\n}\nPage{\nID=1\nName=P\n}\n}\n"
                              "PicFiles{\nlogo.png|\n}\nLanguage{\nOK=好\n}\n");
    const QByteArray projectBytes = ProjectFixture::project(project);
    QVERIFY(projectBytes.size() > 14000);
    const QByteArray pack = ProjectFixture::picturePack({ProjectFixture::png("red")});

    QVERIFY(api.ServerLogin(QStringLiteral("op"), QStringLiteral("pw"), client_.toString(), QString()));
    const QNetworkDatagram scan = waitFor("{GetNodes}");
    QVERIFY(!scan.isNull());
    // The node announces its pack's digest; only a pack of that digest is
    // taken.
    node_.writeDatagram("{node;7;1," + QCryptographicHash::hash(pack, QCryptographicHash::Md5).toHex() + "}",
                        scan.senderAddress(), quint16(scan.senderPort()));
    api.setDatagramSink(&recorder_);

    QVERIFY(waitForCommand("{DownloadFile;7;pic.dat;192.0.2.1,5000,7000,1000}"));
    sendChunks(pack, {0});

    QVERIFY(waitForCommand("{DownloadFile;7;config_host.cfg;192.0.2.1,5000,7000,1000}"));
    sendChunks(projectBytes, {0, 2});
    // The lost chunk is asked for again, for the file that was requested.
    QVERIFY(waitForCommand("{DownloadFile;7;config_host.cfg;192.0.2.1,5000,7000,1000;1}"));
    sendChunks(projectBytes, {1});

    QTRY_COMPARE_WITH_TIMEOUT(login.count(), 1, 5000);
    QCOMPARE(login.at(0).at(0).toBool(), true);
    QCOMPARE(pages.count(), 1);
    QCOMPARE(texts.count(), 1);
    QCOMPARE(api.getWindowSize(), QSize(1280, 720));
    QCOMPARE(api.getSignalMsg(249).value("name").toString(), QString::fromUtf8("信号 249"));
    // The run goes on in the language it started with (no cached project):
    // the project's table speaks from the next start.
    QCOMPARE(api.language(QStringLiteral("OK")), QStringLiteral("OK"));
    // One store record per signal, each with its running receiver.
    QCOMPARE(PreviewStore::size(), 250);
    QCOMPARE(PreviewStore::at(249)->name, QStringLiteral("10.0.1.50-0"));

    const QString data = dataDir() + QStringLiteral("/");
    QFile cached(data + QStringLiteral("config_host.cfg"));
    QVERIFY(cached.open(QIODevice::ReadOnly));
    QCOMPARE(cached.readAll(), projectBytes);
    QFile packFile(data + QStringLiteral("pic.dat"));
    QVERIFY(packFile.open(QIODevice::ReadOnly));
    QCOMPARE(packFile.readAll(), pack);
    QVERIFY(QFile::exists(data + QStringLiteral("logo.png")));

    // Nothing is asked for any more: a late transfer changes nothing.
    sendChunks(pack, {0});
    QTest::qWait(700);
    QCOMPARE(login.count(), 1);
    QCOMPARE(api.getWindowSize(), QSize(1280, 720));
}

QTEST_GUILESS_MAIN(TstCoreDownload)
#include "tst_coredownload.moc"
