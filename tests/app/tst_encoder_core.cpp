/*
 * Sends the core object's encoder commands to a fake encoder and checks the exact bytes that
 * arrive on each port, as well as the settings map that reaches QML. initTestCase writes a
 * settings file, opens the fake, builds the core object and logs in once, and every slot then
 * shares that object and fake. init empties the fake's record and its settings answer before each
 * slot, so each slot counts only its own datagrams. Slots either poll until the fake holds a given
 * number of datagrams or wait on callQmlSignalMsg once the fake has answered.
 */
#include "DatagramRecorder.h"
#include "FakeEncoderPorts.h"
#include "ImServerApi.h"
#include "KvmReport.h"
#include "NetnsGuard.h"
#include "ScopedLogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

// The tool invokables of the core object on real sockets in a private
// network namespace: a fake encoder at 127.0.0.5 receives the KVM reports,
// the markings and the JSON commands on their ports and answers the settings
// request.
class TstEncoderCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void kvmReportsOnPort80();
    void markingsOnPort12346();
    void jsonCommandsOnPort12345();
    void cropThenSettingsAnswer();
    void cropFollowedBySettingsRequest();
    void settingsSizesOutOfRange();
    void snapSizesMissingFromSettings();
    void keyLogHoldsNoKeys();

private:
    // Created in initTestCase and deleted in cleanupTestCase; every slot runs on this one
    // logged-in object and this one fake.
    ImServerApi *api = nullptr;
    FakeEncoderPorts *encoder = nullptr;
    const QString signalId = QStringLiteral("127.0.0.5-2");
};

void TstEncoderCore::initTestCase()
{
    NetnsGuard::require();
    // An existing settings file without the two preview sizes.
    const QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
    QDir().mkpath(data);
    // Removing the file first leaves only the username key written below, so no preview sizes
    // survive from an earlier run; snapSizesMissingFromSettings depends on this.
    QFile::remove(data + QStringLiteral("/control.ini"));
    {
        // The QSettings is scoped so that it is destroyed, and its value written out, before
        // ImServerApi is constructed further down.
        QSettings ini(data + QStringLiteral("/control.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Local/username"), QStringLiteral("op"));
    }
    encoder = new FakeEncoderPorts(QStringLiteral("127.0.0.5"));
    QVERIFY(encoder->open());
    api = new ImServerApi();
    QVERIFY(
        api->ServerLogin(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("192.0.2.1"), QString()));
}

void TstEncoderCore::cleanupTestCase()
{
    // The core object is deleted before the fake it was sending to.
    delete api;
    delete encoder;
}

void TstEncoderCore::init()
{
    // Empties the recorded datagrams, so the counts in the next slot start from zero.
    encoder->clear();
    encoder->settingsAnswer.clear();
}

void TstEncoderCore::kvmReportsOnPort80()
{
    // Three calls give three datagrams on port 80: the key press, the release and one mouse
    // report.
    api->serverKVMKeyEvent(signalId, Qt::Key_A, Qt::ShiftModifier);
    api->serverKVMKeyReleasedEvent(signalId);
    api->serverKVMMouseEvent(signalId, 1, -5, 200, 3);
    // QTRY_COMPARE keeps the event loop running while it polls, because the datagrams arrive
    // asynchronously.
    QTRY_COMPARE(encoder->datagrams().size(), 3);
    const QList<QByteArray> reports = encoder->dataOn(80);
    QCOMPARE(reports.size(), 3);
    // The reports are compared byte for byte in hex. All three share the same leading bytes, and
    // the mouse report is 19 bytes against 20 for each key report.
    QCOMPARE(reports.at(0).toHex(), QByteArray("736f6674776172653d57ab010200040000000000"));
    QCOMPARE(reports.at(1).toHex(), QByteArray("736f6674776172653d57ab010000000000000000"));
    QCOMPARE(reports.at(2).toHex(), QByteArray("736f6674776172653d57ab040101ffffc80000"));
}

void TstEncoderCore::markingsOnPort12346()
{
    api->serverInLabelStartEvent(signalId);
    api->serverInLabelStartPtEvent(signalId, 100, 50, 4, QStringLiteral("#ff0000"));
    api->serverInLabelToPtEvent(signalId, 101, 52);
    api->serverInLabelRectEvent(signalId, 300, 200, -200, -50);
    api->serverInLabelClearEvent(signalId);
    api->serverInLabelEndEvent(signalId);
    QTRY_COMPARE(encoder->datagrams().size(), 6);
    // The colour "#ff0000" goes out as the decimal 16711680 (0xff0000). The rectangle's negative
    // width and height pass through unchanged. Start, clear and end carry 0, while the point
    // commands carry 1.
    QCOMPARE(encoder->dataOn(12346),
             (QList<QByteArray>{"{StartMark;0,0}", "{StartPt;1;100,50,4,16711680}", "{ToPt;1;101,52}",
                                "{ToFrame;1;300,200,-200,-50}", "{ClearMark;0}", "{EndMark;0}"}));
}

void TstEncoderCore::jsonCommandsOnPort12345()
{
    // x and font_size are given as the strings "100" and "60" and leave as the numbers 100 and 60,
    // enable true leaves as 1, and the id becomes "channel":"chn0". The keys come out sorted by
    // name, as QJsonObject keeps them.
    api->ServerSetInNodeOSD({{QStringLiteral("ip"), signalId},
                             {QStringLiteral("enable"), true},
                             {QStringLiteral("str"), QStringLiteral("Cam")},
                             {QStringLiteral("font_col"), QStringLiteral("#ff0000")},
                             {QStringLiteral("x"), QStringLiteral("100")},
                             {QStringLiteral("y"), 5},
                             {QStringLiteral("font_size"), QStringLiteral("60")}});
    api->serverGetSignalMsg(signalId);
    // Choice 2 gives 1280 x 720 even though the settings file has no preview sizes.
    api->serverSetSignalSnapDip(signalId, 2);
    QTRY_COMPARE(encoder->datagrams().size(), 3);
    const QList<QByteArray> commands = encoder->dataOn(12345);
    QCOMPARE(commands.size(), 3);
    QCOMPARE(commands.at(0),
             QByteArray("{\"Function\":\"setOsd\",\"Type\":\"System\",\"Value\":{\"channel\":\"chn0\","
                        "\"osd_color\":\"#ff0000\",\"osd_enable\":1,\"osd_mode\":0,\"osd_name\":\"Cam\","
                        "\"osd_size\":60,\"osd_x\":100,\"osd_y\":5}}"));
    QCOMPARE(
        commands.at(1),
        QByteArray(
            "{\"Function\":\"getSystemMsg\",\"Type\":\"System\",\"Value\":{\"get_venc_config\":\"echo\"}}"));
    QCOMPARE(commands.at(2),
             QByteArray("{\"Function\":\"setSnap\",\"Type\":\"System\",\"Value\":{\"channel\":\"chn0\","
                        "\"snap_h\":720,\"snap_w\":1280}}"));
}

void TstEncoderCore::cropThenSettingsAnswer()
{
    // The settings request after a crop leaves from the command socket, so
    // the encoder's answer reaches QML.
    encoder->settingsAnswer =
        QByteArrayLiteral("[venc]\nkChn0_VI_X=8\nkChn0_VI_Width=1904\nkChn0_VI_W=1920\n");
    QSignalSpy settings(api, &ImServerApi::callQmlSignalMsg);
    api->serverCropSignal(signalId, 8, 0, 1904, 1080);
    QVERIFY(settings.wait(3000));
    const QVariantMap map = settings.at(0).at(0).toMap();
    QCOMPARE(map.value(QStringLiteral("kChn0_VI_X")).toString(), QStringLiteral("8"));
    QCOMPARE(map.value(QStringLiteral("kChn0_VI_Width")).toString(), QStringLiteral("1904"));
    const QList<QByteArray> commands = encoder->dataOn(12345);
    // Exactly two commands are recorded: the crop, then the settings request whose answer the spy
    // caught.
    QCOMPARE(commands.size(), 2);
    QVERIFY(commands.at(0).startsWith("{\"Function\":\"setViCrop\""));
    QVERIFY(commands.at(0).contains("\"crop_w\":1904,\"crop_x\":8"));
    QVERIFY(commands.at(1).startsWith("{\"Function\":\"getSystemMsg\""));
}

// An encoder that answers a picture size of 0 or beyond 32 bits would map
// every KVM and marking point to 0 or divide the crop by it: those sizes do
// not reach QML, the good ones do.
void TstEncoderCore::settingsSizesOutOfRange()
{
    // W=0 is dropped for being zero, and H=3000000000 is dropped too. Width 16384 is kept while
    // Height 16385 is dropped, so for these keys the accepted range ends between the two.
    encoder->settingsAnswer = QByteArrayLiteral(
        "[venc]\nkChn0_VI_W=0\nkChn0_VI_H=3000000000\nkChn0_VI_Width=16384\nkChn0_VI_Height=16385\n"
        "kChn0_VI_X=8\n");
    QSignalSpy settings(api, &ImServerApi::callQmlSignalMsg);
    api->serverGetSignalMsg(signalId);
    QVERIFY(settings.wait(3000));
    const QVariantMap map = settings.at(0).at(0).toMap();
    QVERIFY(!map.contains(QStringLiteral("kChn0_VI_W")));
    QVERIFY(!map.contains(QStringLiteral("kChn0_VI_H")));
    QVERIFY(!map.contains(QStringLiteral("kChn0_VI_Height")));
    QCOMPARE(map.value(QStringLiteral("kChn0_VI_Width")).toString(), QStringLiteral("16384"));
    QCOMPARE(map.value(QStringLiteral("kChn0_VI_X")).toString(), QStringLiteral("8"));
}

void TstEncoderCore::cropFollowedBySettingsRequest()
{
    DatagramRecorder recorder;
    // While a sink is set, each datagram the core object sends is recorded with its channel,
    // destination and time. The sink is cleared before the recorder goes out of scope.
    api->setDatagramSink(&recorder);
    api->serverCropSignal(QStringLiteral("127.0.0.6-9"), 0, 0, 1920, 1080);
    api->setDatagramSink(nullptr);
    const QList<SentDatagram> sent = recorder.sent();
    QCOMPARE(sent.size(), 2);
    for (const SentDatagram &d : sent) {
        QCOMPARE(d.channel, UdpChannel::Send);
        QCOMPARE(d.to(), QStringLiteral("127.0.0.6:12345"));
    }
    // Pinning the length makes any change to the crop command's text show up here.
    QCOMPARE(sent.at(0).data.size(), 136);
    QVERIFY(sent.at(1).data.contains("\"getSystemMsg\""));
    // The pause is a sleep of at least 20 ms; the clock counts whole
    // milliseconds.
    QVERIFY2(sent.at(1).msecs - sent.at(0).msecs >= 19,
             qPrintable(QString::number(sent.at(1).msecs - sent.at(0).msecs)));
}

void TstEncoderCore::snapSizesMissingFromSettings()
{
    // The settings file of this run has neither size: the defaults go out,
    // never -1 x -1.
    api->serverSetSignalSnapDip(signalId, 0);
    api->serverSetSignalSnapDip(signalId, 1);
    api->serverSetSignalSnapDip(signalId, 7);
    QTRY_COMPARE(encoder->datagrams().size(), 3);
    const QList<QByteArray> commands = encoder->dataOn(12345);
    QCOMPARE(commands.at(0),
             QByteArray("{\"Function\":\"setSnap\",\"Type\":\"System\",\"Value\":{\"channel\":\"chn0\","
                        "\"snap_h\":144,\"snap_w\":256}}"));
    QCOMPARE(commands.at(1),
             QByteArray("{\"Function\":\"setSnap\",\"Type\":\"System\",\"Value\":{\"channel\":\"chn0\","
                        "\"snap_h\":360,\"snap_w\":640}}"));
    QCOMPARE(commands.at(2),
             QByteArray("{\"Function\":\"setSnap\",\"Type\":\"System\",\"Value\":{\"channel\":\"chn0\"}}"));
}

void TstEncoderCore::keyLogHoldsNoKeys()
{
    // The log is captured only while the three calls run, and the lines are copied out before the
    // capture leaves scope.
    QStringList lines;
    {
        ScopedLogCapture log;
        api->serverKVMKeyEvent(signalId, Qt::Key_P, Qt::ShiftModifier);
        api->serverKVMKeyEvent(signalId, Qt::Key_W, 0);
        api->serverKVMMouseEvent(signalId, 1, 10, 10, 0);
        lines = log.lines();
    }
    QTRY_COMPARE(encoder->datagrams().size(), 3);

    const QStringList keyLines = lines.filter(QStringLiteral("serverKVMKeyEvent"));
    // One line per key call, naming the call and the target id.
    QCOMPARE(keyLines.size(), 2);
    QVERIFY(keyLines.at(0).contains(signalId));
    // Neither the report nor its key usage ("P" is 0x13, "W" 0x1a) in any
    // form that a report line would take.
    const QString all = lines.join(QLatin1Char('\n'));
    // Each report is searched for in three forms, ignoring case: the whole report in hex, its
    // bytes from offset 12 onward in hex, and those same bytes in hex with spaces between them.
    for (const QByteArray &report :
         {KvmReport::keyboard(Qt::Key_P, Qt::ShiftModifier), KvmReport::keyboard(Qt::Key_W, 0)}) {
        QVERIFY(!all.contains(QString::fromLatin1(report.toHex()), Qt::CaseInsensitive));
        QVERIFY(!all.contains(QString::fromLatin1(report.mid(12).toHex()), Qt::CaseInsensitive));
        QVERIFY(!all.contains(QString::fromLatin1(report.mid(12).toHex(' ')), Qt::CaseInsensitive));
    }
    QVERIFY(!all.contains(QStringLiteral("software=")));
}

// A GUI-less main is used, since sockets and signals need no GUI.
QTEST_GUILESS_MAIN(TstEncoderCore)
#include "tst_encoder_core.moc"
