/*
 * Tests ReplyParser, which turns the nodes' text replies and a JSON camera list into QVariantMaps,
 * QJsonObjects and signal_data lists. initTestCase fills signalList with one known camera before
 * any test runs, and the window and scene tests pass that list in so a matching source gets the
 * project's main and sub URLs. Text replies go through parts, so element 0 is the command name and
 * element 1 is the panel id. Each data-driven check pairs a _data function that adds rows with a
 * body that fetches those rows and compares the results.
 */
#include "ReplyParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

// Payloads built from the nodes' replies.
class TstReplyParser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void windowMap_data();
    void windowMap();
    void windowItemsAreCapped();
    void sceneNames_data();
    void sceneNames();
    void scenes();
    void scenesEmpty();
    void venc_data();
    void venc();
    void cameras();

private:
    // The project signals that windowMap and scenes look up by source id; it holds exactly one
    // entry, added in initTestCase.
    QList<signal_data> signalList;
};

// Drops the first and last characters, taken to be the outer braces, then cuts on every ';'
// without regard to nesting. For example, "{GetWindows;1}" becomes ["GetWindows", "1"]. A nested
// "{SetWindows;2;...}" is split too, so scenes receives pieces such as "11,Morning,{SetWindows".
static QStringList parts(const QString &reply)
{
    return reply.mid(1, reply.size() - 2).split(QLatin1Char(';'));
}

void TstReplyParser::initTestCase()
{
    signal_data a;
    a.name = QStringLiteral("Camera A");
    a.ip = QStringLiteral("192.0.2.10-1");
    a.url = QStringLiteral("rtsp://a/main");
    a.url2 = QStringLiteral("rtsp://a/sub");
    signalList.append(a);
}

void TstReplyParser::windowMap_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("multiCount");
    QTest::addColumn<QVariantMap>("map");

    QTest::newRow("project signal, six fields") << "192.0.2.10-1,rtsp://given,0,0,960,540" << 0
                                                << QVariantMap{{"src_ip", "192.0.2.10-1"},
                                                               {"url", "rtsp://a/main"},
                                                               {"url2", "rtsp://a/sub"},
                                                               {"x", "0"},
                                                               {"y", "0"},
                                                               {"w", "960"},
                                                               {"h", "540"},
                                                               {"type", 0}};
    // The source is not in signalList, so the reply's own url is kept and the map has no url2 key
    // at all, rather than an empty one.
    QTest::newRow("unknown source keeps its url, no url2") << "192.0.2.99-1,rtsp://given,1,2,3,4" << 0
                                                           << QVariantMap{{"src_ip", "192.0.2.99-1"},
                                                                          {"url", "rtsp://given"},
                                                                          {"x", "1"},
                                                                          {"y", "2"},
                                                                          {"w", "3"},
                                                                          {"h", "4"},
                                                                          {"type", 0}};
    // A seventh field marks a multi-signal window: type becomes 1, and id holds the whole field.
    // Index is the text before '_' ("3"), and it is kept because it is below multiCount 4.
    QTest::newRow("seven fields: multi-signal window")
        << "192.0.2.10-1,rtsp://given,0,0,960,540,3_1700000000000" << 4
        << QVariantMap{{"src_ip", "192.0.2.10-1"},
                       {"url", "rtsp://a/main"},
                       {"url2", "rtsp://a/sub"},
                       {"x", "0"},
                       {"y", "0"},
                       {"w", "960"},
                       {"h", "540"},
                       {"type", 1},
                       {"id", "3_1700000000000"},
                       {"index", "3"}};
    // With multiCount 3 the index 3 is out of range, so index reads "-1" while id still keeps the
    // full field.
    QTest::newRow("multi-signal index the model lacks") << "192.0.2.10-1,u,0,0,1,1,3_1700000000000" << 3
                                                        << QVariantMap{{"src_ip", "192.0.2.10-1"},
                                                                       {"url", "rtsp://a/main"},
                                                                       {"url2", "rtsp://a/sub"},
                                                                       {"x", "0"},
                                                                       {"y", "0"},
                                                                       {"w", "1"},
                                                                       {"h", "1"},
                                                                       {"type", 1},
                                                                       {"id", "3_1700000000000"},
                                                                       {"index", "-1"}};
    // An index that does not parse as a number also yields "-1". An unknown source such as "x"
    // keeps its own url.
    QTest::newRow("multi-signal index not a number")
        << "x,u,0,0,1,1,abc_1" << 9
        << QVariantMap{{"src_ip", "x"}, {"url", "u"}, {"x", "0"},      {"y", "0"},     {"w", "1"},
                       {"h", "1"},      {"type", 1},  {"id", "abc_1"}, {"index", "-1"}};
    // A negative index is rejected the same way as an out-of-range one.
    QTest::newRow("negative index") << "x,u,0,0,1,1,-1_5" << 9
                                    << QVariantMap{{"src_ip", "x"}, {"url", "u"},   {"x", "0"},
                                                   {"y", "0"},      {"w", "1"},     {"h", "1"},
                                                   {"type", 1},     {"id", "-1_5"}, {"index", "-1"}};
    // Missing position fields appear as empty strings rather than absent keys, and type stays 0.
    QTest::newRow("too few fields read empty")
        << "192.0.2.99-1,u" << 0 << QVariantMap{{"src_ip", "192.0.2.99-1"},
                                                {"url", "u"},
                                                {"x", ""},
                                                {"y", ""},
                                                {"w", ""},
                                                {"h", ""},
                                                {"type", 0}};
}

void TstReplyParser::windowMap()
{
    QFETCH(QString, item);
    QFETCH(int, multiCount);
    QFETCH(QVariantMap, map);
    // windowMap takes one window item that has already been split on commas, not the raw reply.
    QCOMPARE(ReplyParser::windowMap(item.split(QLatin1Char(',')), signalList, multiCount), map);
}

// The reply starts with the command and panel id, followed by maxWindows + 10 window items.
// Exactly maxWindows items come back, so the two header entries are not counted as windows and the
// excess items are dropped. A reply with only the header yields none.
void TstReplyParser::windowItemsAreCapped()
{
    QStringList reply{QStringLiteral("GetWindows"), QStringLiteral("1")};
    for (int i = 0; i < ReplyParser::maxWindows + 10; ++i)
        reply.append(QStringLiteral("s-1,u,0,0,1,1"));
    QCOMPARE(ReplyParser::windowItems(reply).size(), ReplyParser::maxWindows);
    QCOMPARE(ReplyParser::windowItems(parts(QStringLiteral("{GetWindows;1}"))).size(), 0);
}

void TstReplyParser::sceneNames_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("names");
    // Each entry after the header is "id,name", giving parallel id and name lists in reply order.
    QTest::newRow("two") << "{GetSceneNames;2;11,Morning;12,Evening}" << QStringList{"11", "12"}
                         << QStringList{"Morning", "Evening"};
    QTest::newRow("none") << "{GetSceneNames;2}" << QStringList{} << QStringList{};
    // An id without a name gets an empty name, so ids and names stay the same length.
    QTest::newRow("id without name") << "{GetSceneNames;2;11}" << QStringList{"11"} << QStringList{""};
}

void TstReplyParser::sceneNames()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, names);
    const ReplyParser::SceneNames got = ReplyParser::sceneNames(parts(reply));
    QCOMPARE(got.ids, ids);
    QCOMPARE(got.names, names);
}

// The scene text nests a SetWindows reply, which the parser must rebuild from pieces that parts
// split apart. The first block's url comes from signalList. The second block is multi-signal, and
// its index 0 is kept because multiCount is 1. The "{SetWindows;2}" scene with no items gives an
// empty scene_blocks array.
void TstReplyParser::scenes()
{
    const QString reply = QStringLiteral("{GetScenes;2;11,Morning,{SetWindows;2;192.0.2.10-1,u,0,0,960,540;"
                                         "x-2,v,960,0,960,540,0_17};12,Empty,{SetWindows;2}}");
    const QJsonObject got = ReplyParser::scenes(parts(reply), signalList, 1);
    QCOMPARE(got.value("panel_id").toString(), QStringLiteral("2"));
    const QJsonArray array = got.value("scene_array").toArray();
    QCOMPARE(array.size(), 2);
    const QJsonObject first = array.at(0).toObject();
    QCOMPARE(first.value("scene_id").toString(), QStringLiteral("11"));
    QCOMPARE(first.value("scene_name").toString(), QStringLiteral("Morning"));
    const QJsonArray blocks = first.value("scene_blocks").toArray();
    QCOMPARE(blocks.size(), 2);
    QCOMPARE(blocks.at(0).toObject().value("url").toString(), QStringLiteral("rtsp://a/main"));
    QCOMPARE(blocks.at(0).toObject().value("w").toString(), QStringLiteral("960"));
    QCOMPARE(blocks.at(0).toObject().value("type").toInt(), 0);
    QCOMPARE(blocks.at(1).toObject().value("type").toInt(), 1);
    QCOMPARE(blocks.at(1).toObject().value("index").toString(), QStringLiteral("0"));
    QCOMPARE(blocks.at(1).toObject().value("id").toString(), QStringLiteral("0_17"));
    const QJsonObject second = array.at(1).toObject();
    QCOMPARE(second.value("scene_id").toString(), QStringLiteral("12"));
    QCOMPARE(second.value("scene_name").toString(), QStringLiteral("Empty"));
    QCOMPARE(second.value("scene_blocks").toArray().size(), 0);
}

// With no scenes after the header, scene_array is still present as an empty array, not missing.
void TstReplyParser::scenesEmpty()
{
    const QJsonObject got = ReplyParser::scenes(parts(QStringLiteral("{GetScenes;5}")), signalList, 0);
    QCOMPARE(got.value("panel_id").toString(), QStringLiteral("5"));
    QVERIFY(got.value("scene_array").isArray());
    QCOMPARE(got.value("scene_array").toArray().size(), 0);
}

void TstReplyParser::venc_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isVenc");
    QTest::addColumn<QVariantMap>("map");
    // The "[venc]" header line itself is stored as a key with an empty value.
    QTest::newRow("two keys") << "[venc]\nwidth=1920\nheight=1080\n"
                              << true << QVariantMap{{"[venc]", ""}, {"width", "1920"}, {"height", "1080"}};
    // Only the text between the first and second '=' becomes the value, so "osd=a=b" gives "a". A
    // line with no '=' maps to an empty value.
    QTest::newRow("value stops at the second =")
        << "[venc]\nosd=a=b\nflag" << true << QVariantMap{{"[venc]", ""}, {"osd", "a"}, {"flag", ""}};
    // The blank line adds no empty key, and a repeated key keeps its last value.
    QTest::newRow("repeated key keeps the last")
        << "[venc]\nw=1\n\nw=2" << true << QVariantMap{{"[venc]", ""}, {"w", "2"}};
    // With "\r\n" the first line is "[venc]\r", which is not an exact match, so the text is not
    // treated as a venc answer.
    QTest::newRow("first line must be exact") << "[venc]\r\nw=1" << false << QVariantMap{};
    QTest::newRow("other text") << "{GetWindows;1}" << false << QVariantMap{};
}

void TstReplyParser::venc()
{
    QFETCH(QString, text);
    QFETCH(bool, isVenc);
    QFETCH(QVariantMap, map);
    QCOMPARE(ReplyParser::isVencAnswer(text), isVenc);
    // vencMap is only checked for text that isVencAnswer accepts.
    if (isVenc)
        QCOMPARE(ReplyParser::vencMap(text), map);
}

// The list under data.list mixes objects with a bare 7. Only the objects become signals, so two
// come back. The fields map as id→ip, name→name, url0→url and url1→url2, and hasPreview is false.
void TstReplyParser::cameras()
{
    const QByteArray answer =
        QByteArrayLiteral("{\"code\":0,\"data\":{\"list\":[{\"id\":\"192.0.2.50-IPC\",\"name\":\"Gate\","
                          "\"url0\":\"rtsp://g/0\","
                          "\"url1\":\"rtsp://g/1\"},7,{\"id\":\"192.0.2.51-IPC\",\"name\":\"Hall\"}]},"
                          "\"response\":\"GetSignalResourcesTree\"}");
    const QList<signal_data> got = ReplyParser::cameraSignals(QJsonDocument::fromJson(answer).object());
    QCOMPARE(got.size(), 2);
    QCOMPARE(got.at(0).name, QStringLiteral("Gate"));
    QCOMPARE(got.at(0).ip, QStringLiteral("192.0.2.50-IPC"));
    QCOMPARE(got.at(0).url, QStringLiteral("rtsp://g/0"));
    QCOMPARE(got.at(0).url2, QStringLiteral("rtsp://g/1"));
    QVERIFY(!got.at(0).hasPreview);
    // An entry with no url0 gets a null QString rather than being skipped.
    QCOMPARE(got.at(1).url, QString());
}

// Runs the test object without creating an application object, which this test does not need.
QTEST_APPLESS_MAIN(TstReplyParser)
#include "tst_replyparser.moc"
