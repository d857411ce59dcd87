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

QTEST_MAIN(TstOsdCore)
#include "tst_osdcore.moc"
