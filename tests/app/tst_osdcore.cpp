#include "DatagramRecorder.h"
#include "ImServerApi.h"
#include "NetnsGuard.h"

#include <QSignalSpy>
#include <QtTest>

// The core object's subtitle invokables over the recording seam, before any
// node has answered and with no project: nothing is placed, the hide goes to
// the group, and the calls return before the upload's pauses.
class TstOsdCore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void applyWithoutNodes();
    void pressGoesWhileAnUploadWaits();

private:
    ImServerApi *api = nullptr;
    DatagramRecorder recorder;
};

void TstOsdCore::initTestCase()
{
    NetnsGuard::require();
    api = new ImServerApi();
    api->setDatagramSink(&recorder);
}

void TstOsdCore::cleanupTestCase()
{
    api->setDatagramSink(nullptr);
    delete api;
}

void TstOsdCore::applyWithoutNodes()
{
    api->setSelPanel(QStringLiteral("3"));
    const QVariantMap map{
        {QStringLiteral("string"), QStringLiteral("Hello")}, {QStringLiteral("fontCol"), QColor(Qt::red)},
        {QStringLiteral("bkCol"), QColor(Qt::black)},        {QStringLiteral("y"), QStringLiteral("10")},
        {QStringLiteral("height"), QStringLiteral("20")},    {QStringLiteral("transparent"), true}};
    api->closeOSD(map);
    api->makeOSDImage(map);
    // The hide and its status have left; the picture waits its 200 ms.
    QStringList texts = recorder.texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts.at(0).contains(QStringLiteral("\"enable\":false")));
    QVERIFY(texts.at(0).contains(QStringLiteral("\"transparent\":1")));
    QCOMPARE(texts.at(2), QStringLiteral("{SubtitleOsd;3}"));
    QCOMPARE(recorder.sent().at(2).to(), QStringLiteral("224.168.1.1:41234"));
    // Then the chunks (no announcement: no node is known) and the status;
    // no panel, so no placement.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.texts().size() >= 3 + 2 + 2, 5000);
    texts = recorder.texts();
    QCOMPARE(recorder.sent().at(3).to(), QStringLiteral("224.168.1.1:5000"));
    QCOMPARE(recorder.sent().at(4).data, recorder.sent().at(3).data);
    QVERIFY(texts.at(5).startsWith(QStringLiteral("{SetStatus;\"{")));
    QVERIFY(texts.at(5).contains(QStringLiteral("\"enable\":true")));
    QVERIFY(texts.at(6).startsWith(QStringLiteral("{SaveClientInfo;3,")));
}

void TstOsdCore::pressGoesWhileAnUploadWaits()
{
    recorder.clear();
    api->setSelPanel(QStringLiteral("3"));
    api->makeOSDImage(QVariantMap{{QStringLiteral("string"), QStringLiteral("Hello")},
                                  {QStringLiteral("height"), QStringLiteral("20")}});
    const int beforePress = recorder.sent().size();
    // The picture waits its 200 ms in the upload queue; a button's press
    // does not wait behind it.
    api->ServerButtonCmd(QStringLiteral("b1"), {QStringLiteral("IP=192.0.2.9\r\nPort=5000\r\nData=press")});
    QCOMPARE(recorder.sent().size(), beforePress + 1);
    QCOMPARE(recorder.texts().last(), QStringLiteral("press"));
    QCOMPARE(recorder.sent().last().to(), QStringLiteral("192.0.2.9:5000"));
    // The upload goes on after it: its chunks, then its status.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.texts().last().startsWith(QStringLiteral("{SaveClientInfo;3,")), 5000);
}

QTEST_MAIN(TstOsdCore)
#include "tst_osdcore.moc"
