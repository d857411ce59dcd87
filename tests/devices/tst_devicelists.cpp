// The device lists, the parsing of the device server's replies and the two
// trees, without sockets.
#include "DeviceLists.h"
#include "DeviceReplyParser.h"
#include "DeviceTreeBuilder.h"
#include "ListsDump.h"

#include <QImage>
#include <QJsonDocument>
#include <QtTest>

namespace
{

// Invalid JSON or a top-level array gives an empty QJsonObject.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

// Lets Kind serve as a column type in parse_data.
Q_DECLARE_METATYPE(DeviceReplyParser::Kind)

class TstDeviceLists : public QObject
{
    Q_OBJECT
private slots:
    void defaults();
    void parse_data();
    void parse();
    void connectReply_data();
    void connectReply();
    void audioState_data();
    void audioState();
    void switchState_data();
    void switchState();
    void groups_data();
    void groups();
    void groupLimits();
    void tree_data();
    void tree();
    void treeJson();
    void accessors_data();
    void accessors();
    void pictures_data();
    void pictures();
};

void TstDeviceLists::defaults()
{
    DeviceLists l;
    // Before initDefault, the current audio preset number is -1.
    QCOMPARE(l.currentAudioPreNum, -1);
    l.initDefault();
    // The counts match the dump below: ten audio records, one each for the next six lists, and
    // none for audio presets or web pages.
    QCOMPARE(l.devListCount(), QVector<int>({10, 1, 1, 1, 1, 1, 1, 0, 0}));
    // Default audio records come as input/output pairs sharing numbers 0 to 4. The single defaults
    // of the other lists are numbered 1 to 6 in dump order.
    QCOMPARE(dumpLists(l),
             QStringLiteral("audios=0:音频输入1:input:0:0,0:音频输出1:output:0:0,1:音频输入2:input:0:0,"
                            "1:音频输出2:output:0:0,2:音频输入3:input:0:0,2:音频输出3:output:0:0,"
                            "3:音频输入4:input:0:0,3:音频输出4:output:0:0,4:音频输入5:input:0:0,"
                            "4:音频输出5:output:0:0 cameras=1:摄像头1 switches=2:大屏电源:0 presets=3:预设1 "
                            "dvds=4:DVD terminals=5:视频终端 tvboxes=6:机顶盒 audioPres= webPages= "
                            "monitors=0 addresses=0 current=-1"));
    // Row 1 is the first output record, so audioStr indexes records, not audio numbers.
    QCOMPARE(l.audioStr(1, QStringLiteral("Name")), QStringLiteral("音频输出1"));
    // With no audio presets, currentAudioPre() still gives -1.
    QCOMPARE(l.currentAudioPre(), -1);
    // It appends: a second run doubles the lists.
    l.initDefault();
    QCOMPARE(l.devListCount(), QVector<int>({20, 2, 2, 2, 2, 2, 2, 0, 0}));
}

void TstDeviceLists::parse_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<DeviceReplyParser::Kind>("kind");
    // The object the handler takes, compact; empty for an ignored reply.
    QTest::addColumn<QByteArray>("object");
    using K = DeviceReplyParser::Kind;

    // Anything that is not a JSON object is Ignored, whether broken syntax, an empty datagram, an
    // array or null.
    QTest::newRow("not JSON") << QByteArray("{\"Type\":\"Connect\",\"Audio\":") << K::Ignored << QByteArray();
    QTest::newRow("empty") << QByteArray() << K::Ignored << QByteArray();
    QTest::newRow("array") << QByteArray("[{\"Type\":\"Connect\",\"Audio\":{}}]") << K::Ignored
                           << QByteArray();
    QTest::newRow("null") << QByteArray("null") << K::Ignored << QByteArray();
    // A bare acknowledgement with Value Success carries no data and is Ignored.
    QTest::newRow("acknowledged") << QByteArray("{\"Type\":\"Audio\",\"Value\":\"Success\"}") << K::Ignored
                                  << QByteArray();
    // Value Fail makes even an otherwise valid QueryAll reply Ignored.
    QTest::newRow("failed, known reply otherwise")
        << QByteArray("{\"Type\":\"Audio\",\"Function\":\"QueryAll\",\"Value\":\"Fail\",\"Volume\":{}}")
        << K::Ignored << QByteArray();
    // An unknown Type, or a Type that is not a string, gives Ignored.
    QTest::newRow("unknown type") << QByteArray("{\"Type\":\"Lamp\",\"Function\":\"QueryAll\"}") << K::Ignored
                                  << QByteArray();
    QTest::newRow("type not a text") << QByteArray("{\"Type\":1,\"Audio\":{}}") << K::Ignored << QByteArray();
    // A Connect reply needs an Audio key. Other groups alone are not enough.
    QTest::newRow("connect without Audio")
        << QByteArray("{\"Type\":\"Connect\",\"Camera\":{\"name\":[\"c\"],\"num\":[1]}}") << K::Ignored
        << QByteArray();
    // For Connect, the handler gets the whole object. Compact output from QJsonDocument lists keys
    // sorted, hence Audio before Type.
    QTest::newRow("connect") << QByteArray("{\"Type\":\"Connect\",\"Audio\":{}}") << K::Connect
                             << QByteArray("{\"Audio\":{},\"Type\":\"Connect\"}");
    // Qt's reader leaks the first value of a key repeated over an object or
    // array: such a reply is refused; a repeated plain value is read as the
    // last one.
    QTest::newRow("key repeated over an object")
        << QByteArray("{\"Type\":\"Connect\",\"Audio\":{\"Type\":\"Connect\"},\"Audio\":\"\"}") << K::Ignored
        << QByteArray();
    // The escaped key reads as Audio once unescaped, so it repeats the array-valued Audio and the
    // whole reply is refused.
    QTest::newRow("key repeated over an array, spelt with an escape")
        << QByteArray("{\"Type\":\"Connect\",\"Audio\":[1],\"\\u0041udio\":{}}") << K::Ignored
        << QByteArray();
    // With two plain Type strings, the last one, Connect, decides the kind and is the one kept.
    QTest::newRow("plain value repeated")
        << QByteArray("{\"Type\":\"Lamp\",\"Type\":\"Connect\",\"Audio\":{}}") << K::Connect
        << QByteArray("{\"Audio\":{},\"Type\":\"Connect\"}");
    // A Value other than the acknowledgement words above does not make Connect Ignored, and it
    // stays in the object.
    QTest::newRow("connect, Value not an acknowledgement")
        << QByteArray("{\"Type\":\"Connect\",\"Value\":\"getAll\",\"Audio\":{}}") << K::Connect
        << QByteArray("{\"Audio\":{},\"Type\":\"Connect\",\"Value\":\"getAll\"}");
    // For audio state, only the Volume object is passed on, and only when Function is QueryAll.
    QTest::newRow("audio state")
        << QByteArray("{\"Type\":\"Audio\",\"Function\":\"QueryAll\",\"Volume\":{\"7\":{}}}") << K::AudioState
        << QByteArray("{\"7\":{}}");
    QTest::newRow("audio without QueryAll")
        << QByteArray("{\"Type\":\"Audio\",\"Volume\":{\"7\":{}}}") << K::Ignored << QByteArray();
    QTest::newRow("switch state")
        << QByteArray("{\"Type\":\"Switch\",\"Function\":\"QueryAll\",\"State\":{\"2\":true}}")
        << K::SwitchState << QByteArray("{\"2\":true}");
    // A missing State still gives SwitchState, with an empty object.
    QTest::newRow("switch state without State")
        << QByteArray("{\"Type\":\"Switch\",\"Function\":\"QueryAll\"}") << K::SwitchState
        << QByteArray("{}");
    // Monitor and address-book replies pass the whole object, so appendMonitors and
    // appendAddresses find the array themselves.
    QTest::newRow("monitors")
        << QByteArray("{\"Type\":\"hi_platform\",\"Function\":\"getMonitors\",\"Monitors\":[]}")
        << K::Monitors
        << QByteArray("{\"Function\":\"getMonitors\",\"Monitors\":[],\"Type\":\"hi_platform\"}");
    QTest::newRow("address book")
        << QByteArray("{\"Type\":\"Terminal\",\"Function\":\"getAddressList\",\"AddressList\":[]}")
        << K::AddressList
        << QByteArray("{\"AddressList\":[],\"Function\":\"getAddressList\",\"Type\":\"Terminal\"}");
    // A Terminal reply counts only for Function getAddressList.
    QTest::newRow("terminal other function")
        << QByteArray("{\"Type\":\"Terminal\",\"Function\":\"Active\",\"AddressList\":[]}") << K::Ignored
        << QByteArray();
}

void TstDeviceLists::parse()
{
    QFETCH(QByteArray, datagram);
    QFETCH(DeviceReplyParser::Kind, kind);
    QFETCH(QByteArray, object);
    const DeviceReplyParser::Reply reply = DeviceReplyParser::parse(datagram);
    QCOMPARE(reply.kind, kind);
    // For Ignored replies the object is not checked.
    if (kind != DeviceReplyParser::Kind::Ignored)
        QCOMPARE(QJsonDocument(reply.object).toJson(QJsonDocument::Compact), object);
}

void TstDeviceLists::connectReply_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("lists");

    // The lists start from the defaults with one monitor and one address
    // group and the current audio preset number 9.
    const QString kept = QStringLiteral(" monitors=1 addresses=1");
    // Every list the reply lacks ends up empty, not kept at its default, while monitors, addresses
    // and, without an AudioPre group, the current number keep their values.
    const QString empty =
        QStringLiteral("cameras= switches= presets= dvds= terminals= tvboxes= audioPres= webPages=");

    // A new audio record starts at volume 0, unmuted, and current stays 9 because there is no
    // AudioPre group.
    QTest::newRow("one audio channel")
        << QByteArray(
               "{\"Type\":\"Connect\",\"Audio\":{\"name\":[\"Mic\"],\"num\":[7],\"model\":[\"input\"]}}")
        << QStringLiteral("audios=7:Mic:input:0:0 ") + empty + kept + QStringLiteral(" current=9");
    // AudioPre's current sets the number to 82. Switch states start at 0 and web pages keep their
    // url.
    QTest::newRow("every group")
        << QByteArray("{\"Type\":\"Connect\","
                      "\"Audio\":{\"name\":[\"L\",\"R\"],\"num\":[1,2],\"model\":[\"input\",\"output\"]},"
                      "\"Camera\":{\"name\":[\"Cam\"],\"num\":[11]},"
                      "\"Switch\":{\"name\":[\"Wall\",\"Lights\"],\"num\":[21,22]},"
                      "\"Preset\":{\"name\":[\"Home\"],\"num\":[31]},"
                      "\"DVD\":{\"name\":[\"Disc\"],\"num\":[41]},"
                      "\"Terminal\":{\"name\":[\"Room A\"],\"num\":[51]},"
                      "\"TVbox\":{\"name\":[\"Box\"],\"num\":[61]},"
                      "\"WebPage\":{\"name\":[\"Help\"],\"num\":[71],\"url\":[\"http://192.0.2.5/\"]},"
                      "\"AudioPre\":{\"name\":[\"Talk\",\"Film\"],\"num\":[81,82],\"current\":82}}")
        << QStringLiteral("audios=1:L:input:0:0,2:R:output:0:0 cameras=11:Cam switches=21:Wall:0,22:Lights:0 "
                          "presets=31:Home dvds=41:Disc terminals=51:Room A tvboxes=61:Box "
                          "audioPres=81:Talk,82:Film webPages=71:Help:http://192.0.2.5/") +
               kept + QStringLiteral(" current=82");
    // Audio counts by "name", the others by "num"; what a shorter array
    // lacks reads as an empty text or 0.
    QTest::newRow("short parallel arrays")
        << QByteArray("{\"Type\":\"Connect\",\"Audio\":{\"name\":[\"a\",\"b\"],\"num\":[1]},"
                      "\"Camera\":{\"name\":[\"c\"],\"num\":[5,6]},"
                      "\"Switch\":{\"num\":[8]},"
                      "\"WebPage\":{\"name\":[\"w\",\"v\"],\"num\":[9],\"url\":[]}}")
        << QStringLiteral("audios=1:a::0:0,0:b::0:0 cameras=5:c,6: switches=8::0 presets= dvds= terminals= "
                          "tvboxes= audioPres= webPages=9:w:") +
               kept + QStringLiteral(" current=9");
    // Numbers without names make no audio record at all.
    QTest::newRow("audio numbers, no names")
        << QByteArray("{\"Type\":\"Connect\",\"Audio\":{\"num\":[1,2]}}")
        << QStringLiteral("audios= ") + empty + kept + QStringLiteral(" current=9");
    // A group that is an array, or name and num given as plain values instead of arrays, gives
    // empty lists without failing.
    QTest::newRow("groups of the wrong kind")
        << QByteArray("{\"Type\":\"Connect\",\"Audio\":[1],\"Camera\":{\"name\":\"c\",\"num\":3}}")
        << QStringLiteral("audios= ") + empty + kept + QStringLiteral(" current=9");
    // An AudioPre group without current sets the number to 0, not to the earlier 9.
    QTest::newRow("audio presets without current")
        << QByteArray("{\"Type\":\"Connect\",\"Audio\":{},\"AudioPre\":{\"name\":[\"p\"],\"num\":[4]}}")
        << QStringLiteral(
               "audios= cameras= switches= presets= dvds= terminals= tvboxes= audioPres=4:p webPages=") +
               kept + QStringLiteral(" current=0");
    // With no presets, the current field is not used and 9 survives.
    QTest::newRow("empty audio preset group keeps the number")
        << QByteArray(
               "{\"Type\":\"Connect\",\"Audio\":{},\"AudioPre\":{\"name\":[],\"num\":[],\"current\":4}}")
        << QStringLiteral("audios= ") + empty + kept + QStringLiteral(" current=9");
}

void TstDeviceLists::connectReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, lists);
    DeviceLists l;
    l.initDefault();
    // Seeded so that the dump shows a Connect reply leaves monitors and addresses alone.
    l.monitors.append(monitor_data{QStringLiteral("a"), {QStringLiteral("m")}, {QStringLiteral("1")}});
    l.addresses.append(
        address_data{QStringLiteral("b"), {QStringLiteral("n")}, {QStringLiteral("192.0.2.4")}});
    l.currentAudioPreNum = 9;
    const DeviceReplyParser::Reply r = DeviceReplyParser::parse(reply);
    QCOMPARE(r.kind, DeviceReplyParser::Kind::Connect);
    // applyConnect rewrites the lists in l in place from the parsed object.
    DeviceReplyParser::applyConnect(r.object, l);
    QCOMPARE(dumpLists(l), lists);
}

void TstDeviceLists::audioState_data()
{
    QTest::addColumn<QByteArray>("volume");
    QTest::addColumn<QString>("audios");

    // Start: two records sharing 7, one 8 at volume 10 and muted.
    QTest::newRow("volume, not muted") << QByteArray("{\"7\":{\"vol\":35.5,\"flg\":1}}")
                                       << QStringLiteral("7:a:input:35.5:0,7:b:output:35.5:0,8:c:input:10:1");
    QTest::newRow("flg 0 mutes") << QByteArray("{\"7\":{\"vol\":20,\"flg\":0}}")
                                 << QStringLiteral("7:a:input:20:1,7:b:output:20:1,8:c:input:10:1");
    // An empty entry sets volume 0 and mutes 8. The 7 records keep their starting 0 and unmuted.
    QTest::newRow("no flg mutes, no vol is 0")
        << QByteArray("{\"8\":{}}") << QStringLiteral("7:a:input:0:0,7:b:output:0:0,8:c:input:0:1");
    QTest::newRow("flg 1 unmutes 8") << QByteArray("{\"8\":{\"vol\":3,\"flg\":1}}")
                                     << QStringLiteral("7:a:input:0:0,7:b:output:0:0,8:c:input:3:0");
    // An unknown number changes no record, so all three stay as they started.
    QTest::newRow("unknown channel") << QByteArray("{\"9\":{\"vol\":3,\"flg\":1}}")
                                     << QStringLiteral("7:a:input:0:0,7:b:output:0:0,8:c:input:10:1");
    // A value that is not an object reads like an empty entry: volume 0 and muted, for both 7
    // records.
    QTest::newRow("value not an object")
        << QByteArray("{\"7\":5}") << QStringLiteral("7:a:input:0:1,7:b:output:0:1,8:c:input:10:1");
}

void TstDeviceLists::audioState()
{
    QFETCH(QByteArray, volume);
    QFETCH(QString, audios);
    DeviceLists l;
    l.audios = {audio_data{7, QStringLiteral("a"), QStringLiteral("input"), 0, false},
                audio_data{7, QStringLiteral("b"), QStringLiteral("output"), 0, false},
                audio_data{8, QStringLiteral("c"), QStringLiteral("input"), 10, true}};
    DeviceReplyParser::applyAudioState(QJsonDocument::fromJson(volume).object(), l);
    // section(' ', 0, 0) keeps just the audios= field, which works because no name or model here
    // contains a space.
    QCOMPARE(dumpLists(l).section(QLatin1Char(' '), 0, 0), QStringLiteral("audios=") + audios);
}

void TstDeviceLists::switchState_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QString>("switches");

    // Start: 2 off, 3 on.
    QTest::newRow("on") << QByteArray("{\"2\":true}") << QStringLiteral("2:a:1,3:b:1");
    // Only numbers named in the reply change, and each takes the boolean given. An unknown or
    // empty reply leaves both as they were.
    QTest::newRow("off") << QByteArray("{\"3\":false}") << QStringLiteral("2:a:0,3:b:0");
    QTest::newRow("both") << QByteArray("{\"2\":true,\"3\":false}") << QStringLiteral("2:a:1,3:b:0");
    QTest::newRow("unknown number") << QByteArray("{\"4\":true}") << QStringLiteral("2:a:0,3:b:1");
    QTest::newRow("empty") << QByteArray("{}") << QStringLiteral("2:a:0,3:b:1");
}

void TstDeviceLists::switchState()
{
    QFETCH(QByteArray, state);
    QFETCH(QString, switches);
    DeviceLists l;
    l.switches = {switch_data{2, QStringLiteral("a"), false}, switch_data{3, QStringLiteral("b"), true}};
    DeviceReplyParser::applySwitchState(QJsonDocument::fromJson(state).object(), l);
    // Field 2 of the dump is switches=, after audios= and cameras=, both of which are empty here
    // and hold no spaces.
    QCOMPARE(dumpLists(l).section(QLatin1Char(' '), 2, 2), QStringLiteral("switches=") + switches);
}

void TstDeviceLists::groups_data()
{
    QTest::addColumn<bool>("addressBook");
    QTest::addColumn<QByteArray>("reply");
    // Each record: path|names|codes.
    QTest::addColumn<QStringList>("records");

    // Records are appended after the existing "old" one, and monitor paths keep their backslashes.
    QTest::newRow("monitors appended to the one there")
        << false
        << QByteArray("{\"Monitors\":[{\"path\":\"a/b\",\"name\":[\"x\",\"y\"],\"index\":[\"1\",\"2\"]},"
                      "{\"path\":\"a\\\\c\",\"name\":[\"z\"],\"index\":[\"3\"]}]}")
        << QStringList{QStringLiteral("old|o|0"), QStringLiteral("a/b|x,y|1,2"), QStringLiteral("a\\c|z|3")};
    // Address paths have every backslash turned into '/', the trailing one included.
    QTest::newRow("address paths take / for \\")
        << true
        << QByteArray("{\"AddressList\":[{\"path\":\"a\\\\b\\\\\",\"name\":[\"x\"],\"ip\":[\"192.0.2.8\"]}]}")
        << QStringList{QStringLiteral("old|o|0"), QStringLiteral("a/b/|x|192.0.2.8")};
    // A short code array is padded with empty codes, so the join ends with a comma.
    QTest::newRow("short code array")
        << false << QByteArray("{\"Monitors\":[{\"path\":\"p\",\"name\":[\"x\",\"y\"],\"index\":[\"1\"]}]}")
        << QStringList{QStringLiteral("old|o|0"), QStringLiteral("p|x,y|1,")};
    // Names decide the entry count, so missing names give no entries even with an ip array, but
    // the record is still added.
    QTest::newRow("names count, not codes")
        << true << QByteArray("{\"AddressList\":[{\"path\":\"p\",\"ip\":[\"192.0.2.8\"]}]}")
        << QStringList{QStringLiteral("old|o|0"), QStringLiteral("p||")};
    // A Monitors value that is not an array appends nothing.
    QTest::newRow("no array") << false << QByteArray("{\"Monitors\":{\"path\":\"p\"}}")
                              << QStringList{QStringLiteral("old|o|0")};
    // An element that is not an object still adds a record with an empty path, no names and no
    // codes.
    QTest::newRow("element not an object") << true << QByteArray("{\"AddressList\":[\"p\"]}")
                                           << QStringList{QStringLiteral("old|o|0"), QStringLiteral("||")};
}

void TstDeviceLists::groups()
{
    QFETCH(bool, addressBook);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, records);
    DeviceLists l;
    l.monitors.append(monitor_data{QStringLiteral("old"), {QStringLiteral("o")}, {QStringLiteral("0")}});
    l.addresses.append(address_data{QStringLiteral("old"), {QStringLiteral("o")}, {QStringLiteral("0")}});
    const QJsonObject obj = QJsonDocument::fromJson(reply).object();
    QStringList got;
    if (addressBook) {
        DeviceReplyParser::appendAddresses(obj, l);
        // Each append touches only its own list, so the other list keeps its single record.
        QCOMPARE(l.monitors.size(), 1);
        for (const address_data &a : l.addresses)
            got.append(a.path + QLatin1Char('|') + a.names.join(QLatin1Char(',')) + QLatin1Char('|') +
                       a.ips.join(QLatin1Char(',')));
    } else {
        DeviceReplyParser::appendMonitors(obj, l);
        QCOMPARE(l.addresses.size(), 1);
        for (const monitor_data &m : l.monitors)
            got.append(m.path + QLatin1Char('|') + m.names.join(QLatin1Char(',')) + QLatin1Char('|') +
                       m.indexCodes.join(QLatin1Char(',')));
    }
    QCOMPARE(got, records);
}

void TstDeviceLists::groupLimits()
{
    // Groups keep being appended by every reply: the lists stop at their cap.
    DeviceLists l;
    QJsonArray groups;
    // 100 groups with only a path each, enough to add records quickly.
    for (int i = 0; i < 100; ++i)
        groups.append(QJsonObject{{QStringLiteral("path"), QStringLiteral("p%1").arg(i)}});
    QJsonObject reply{{QStringLiteral("Monitors"), groups}, {QStringLiteral("AddressList"), groups}};
    // One round more than reaching the cap needs. Both lists must end exactly at maxTreeRecords,
    // so appending stops partway through a reply.
    const int rounds = DeviceReplyParser::maxTreeRecords / 100 + 1;
    for (int i = 0; i < rounds; ++i) {
        DeviceReplyParser::appendMonitors(reply, l);
        DeviceReplyParser::appendAddresses(reply, l);
    }
    QCOMPARE(l.monitors.size(), DeviceReplyParser::maxTreeRecords);
    QCOMPARE(l.addresses.size(), DeviceReplyParser::maxTreeRecords);

    // A path too deep for the tree is dropped; one at the limit is kept.
    DeviceLists d;
    QStringList deep;
    // Builds maxPathSegments + 1 segments, each "s", so that joining them with '/' gives one
    // segment too many.
    for (int i = 0; i <= DeviceReplyParser::maxPathSegments; ++i)
        deep.append(QStringLiteral("s"));
    const QString tooDeep = deep.join(QLatin1Char('/'));
    deep.removeLast();
    // The trailing slashes add only empty segments, which do not count toward the depth, so
    // atLimit has exactly maxPathSegments segments.
    const QString atLimit = deep.join(QLatin1Char('/')) + QStringLiteral("///");
    QJsonArray two{QJsonObject{{QStringLiteral("path"), tooDeep}},
                   QJsonObject{{QStringLiteral("path"), atLimit}}};
    DeviceReplyParser::appendMonitors(QJsonObject{{QStringLiteral("Monitors"), two}}, d);
    DeviceReplyParser::appendAddresses(QJsonObject{{QStringLiteral("AddressList"), two}}, d);
    // Only atLimit is kept, in both lists, and its path is stored as given, slashes included.
    QCOMPARE(d.monitors.size(), 1);
    QCOMPARE(d.monitors.at(0).path, atLimit);
    QCOMPARE(d.addresses.size(), 1);
}

void TstDeviceLists::tree_data()
{
    QTest::addColumn<QStringList>("records"); // path|names|codes
    QTest::addColumn<QString>("tree");

    // Each group path becomes nested nodes whose level is their depth, and its names become leaves
    // one level deeper carrying their codes.
    QTest::newRow("two branches of one root")
        << QStringList{QStringLiteral("a/b|x,y|1,2"), QStringLiteral("a/c|z|3")}
        << QStringLiteral("a(0)[b(1)[x(2)=1,y(2)=2],c(1)[z(2)=3]]");
    // A path that already exists adds nothing, so its entry w is lost.
    QTest::newRow("same path again adds nothing")
        << QStringList{QStringLiteral("a/b|x,y|1,2"), QStringLiteral("a/c|z|3"), QStringLiteral("a/b|w|4")}
        << QStringLiteral("a(0)[b(1)[x(2)=1,y(2)=2],c(1)[z(2)=3]]");
    QTest::newRow("duplicate names within one group")
        << QStringList{QStringLiteral("a|x,x|1,2")} << QStringLiteral("a(0)[x(1)=1,x(1)=2]");
    // A path with no non-empty segment is dropped, so the tree is empty.
    QTest::newRow("/ only") << QStringList{QStringLiteral("/|x|1")} << QString();
    QTest::newRow("empty path") << QStringList{QStringLiteral("|x|1")} << QString();
    QTest::newRow("//") << QStringList{QStringLiteral("//|x|1"), QStringLiteral("b|y|2")}
                        << QStringLiteral("b(0)[y(1)=2]");
    // Empty segments are skipped, so levels count only named segments.
    QTest::newRow("empty segments dropped")
        << QStringList{QStringLiteral("a//b/|x|1")} << QStringLiteral("a(0)[b(1)[x(2)=1]]");
    // Only '/' splits. Address paths have their backslashes converted earlier, by appendAddresses,
    // not here.
    QTest::newRow("backslash is no separator")
        << QStringList{QStringLiteral("a\\b|x|1")} << QStringLiteral("a\\b(0)[x(1)=1]");
    // A path that is the beginning of an earlier one: every segment exists,
    // so the group's monitors are not shown.
    QTest::newRow("prefix of an earlier path loses its entries")
        << QStringList{QStringLiteral("a/b|x|1"), QStringLiteral("a|y|2")}
        << QStringLiteral("a(0)[b(1)[x(2)=1]]");
    QTest::newRow("prefix first, longer path later")
        << QStringList{QStringLiteral("a|y|2"), QStringLiteral("a/b|x|1")}
        << QStringLiteral("a(0)[y(1)=2,b(1)[x(2)=1]]");
    // Leaves take part in the name match like any node.
    QTest::newRow("path through a leaf") << QStringList{QStringLiteral("a|b|1"), QStringLiteral("a/b/c|x|2")}
                                         << QStringLiteral("a(0)[b(1)=1[c(2)[x(3)=2]]]");
    QTest::newRow("deeper branch, then a sibling")
        << QStringList{QStringLiteral("a/b/c|x|1"), QStringLiteral("a/d|y|2"), QStringLiteral("e|z|3")}
        << QStringLiteral("a(0)[b(1)[c(2)[x(3)=1]],d(1)[y(2)=2]],e(0)[z(1)=3]");
    // The group without entries still creates a and b, so the later path reuses them and adds only
    // c with its leaf.
    QTest::newRow("group without entries")
        << QStringList{QStringLiteral("a/b||"), QStringLiteral("a/b/c|x|1")}
        << QStringLiteral("a(0)[b(1)[c(2)[x(3)=1]]]");
    // A missing code gives an empty one.
    QTest::newRow("fewer codes than names")
        << QStringList{QStringLiteral("a|x,y|1")} << QStringLiteral("a(0)[x(1)=1,y(1)=]");
}

// Splits one '|'-separated field on commas. An empty field gives an empty list rather than a list
// with one empty string.
static QStringList field(const QString &record, int i)
{
    const QString f = record.section(QLatin1Char('|'), i, i);
    return f.isEmpty() ? QStringList() : f.split(QLatin1Char(','));
}

void TstDeviceLists::tree()
{
    QFETCH(QStringList, records);
    QFETCH(QString, tree);
    QList<monitor_data> monitors;
    QList<address_data> addresses;
    for (const QString &r : records) {
        const QString path = r.section(QLatin1Char('|'), 0, 0);
        monitors.append(monitor_data{path, field(r, 1), field(r, 2)});
        addresses.append(address_data{path, field(r, 1), field(r, 2)});
    }
    // Both builders follow the same rules and differ only in the key that holds a leaf's code.
    QCOMPARE(dumpTree(DeviceTreeBuilder::monitorTree(monitors), QStringLiteral("index_code")), tree);
    QCOMPARE(dumpTree(DeviceTreeBuilder::addressTree(addresses), QStringLiteral("ip")), tree);
}

void TstDeviceLists::treeJson()
{
    // The exact objects: nodes {"level","name","subNode"}, leaves also the
    // index code (monitors) or address (address book) and an empty subNode.
    const QList<monitor_data> monitors{
        monitor_data{QStringLiteral("a/b"), {QStringLiteral("x")}, {QStringLiteral("9")}}};
    // Compact output lists keys sorted, so index_code comes before level, and a leaf still carries
    // an empty subNode array.
    QCOMPARE(QJsonDocument(DeviceTreeBuilder::monitorTree(monitors)).toJson(QJsonDocument::Compact),
             QByteArray("[{\"level\":0,\"name\":\"a\",\"subNode\":[{\"level\":1,\"name\":\"b\",\"subNode\":"
                        "[{\"index_code\":\"9\",\"level\":2,\"name\":\"x\",\"subNode\":[]}]}]}]"));
    DeviceLists l;
    // The records are built by parsing, so the backslash in r\s becomes '/' and the path splits
    // into r and s.
    DeviceReplyParser::appendAddresses(
        object("{\"AddressList\":[{\"path\":\"r\\\\s\",\"name\":[\"Room\"],\"ip\":[\"192.0.2.6\"]}]}"), l);
    QCOMPARE(QJsonDocument(DeviceTreeBuilder::addressTree(l.addresses)).toJson(QJsonDocument::Compact),
             QByteArray("[{\"level\":0,\"name\":\"r\",\"subNode\":[{\"level\":1,\"name\":\"s\",\"subNode\":"
                        "[{\"ip\":\"192.0.2.6\",\"level\":2,\"name\":\"Room\",\"subNode\":[]}]}]}]"));
    // No records give an empty array.
    QCOMPARE(DeviceTreeBuilder::monitorTree({}), QJsonArray());
}

void TstDeviceLists::accessors_data()
{
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<int>("row");
    QTest::addColumn<QVariant>("expected");

    // Audios: row 0 {7, "Mic", "input", 35.5, muted}, row 1 {8, "Line", ...};
    // switches: row 0 on.
    const struct {
        const char *name;
        const char *accessor;
        int row;
        QVariant expected;
    } rows[] = {
        {"number", "audioNum", 1, 8},
        {"number -1", "audioNum", -1, 0},
        {"number at size", "audioNum", 2, 0},
        {"number 99", "audioNum", 99, 0},
        {"volume", "audioValue", 0, 35.5},
        {"volume -1", "audioValue", -1, 0.0},
        {"volume at size", "audioValue", 2, 0.0},
        {"mute", "audioMute", 0, true},
        {"mute -1", "audioMute", -1, false},
        {"mute at size", "audioMute", 2, false},
        {"switch", "switchState", 0, true},
        {"switch -1", "switchState", -1, false},
        {"switch at size", "switchState", 1, false},
        {"Name", "audioStr:Name", 0, QStringLiteral("Mic")},
        {"Type", "audioStr:Type", 1, QStringLiteral("output")},
        {"other key", "audioStr:name", 0, QStringLiteral("")},
        {"Name -1", "audioStr:Name", -1, QVariant()},
        {"Name at size", "audioStr:Name", 2, QVariant()},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.accessor) << r.row << r.expected;
}

void TstDeviceLists::accessors()
{
    QFETCH(QString, accessor);
    QFETCH(int, row);
    QFETCH(QVariant, expected);
    DeviceLists l;
    l.audios = {audio_data{7, QStringLiteral("Mic"), QStringLiteral("input"), 35.5, true},
                audio_data{8, QStringLiteral("Line"), QStringLiteral("output"), 2, false}};
    l.switches = {switch_data{2, QStringLiteral("Wall"), true}};
    // Each branch wraps the result in QVariant, so one expected column can hold ints, doubles,
    // bools and strings.
    if (accessor == QLatin1String("audioNum")) {
        QCOMPARE(QVariant(l.audioNum(row)), expected);
    } else if (accessor == QLatin1String("audioValue")) {
        QCOMPARE(QVariant(l.audioValue(row)), expected);
    } else if (accessor == QLatin1String("audioMute")) {
        QCOMPARE(QVariant(l.audioMute(row)), expected);
    } else if (accessor == QLatin1String("switchState")) {
        QCOMPARE(QVariant(l.switchState(row)), expected);
    } else {
        // The key is what follows the colon in the accessor column, for example "Type" from
        // "audioStr:Type".
        const QString got = l.audioStr(row, accessor.section(QLatin1Char(':'), 1));
        // A null text out of range, an empty (not null) one for another key.
        QCOMPARE(got.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(got, expected.toString());
    }
}

void TstDeviceLists::pictures_data()
{
    QTest::addColumn<QString>("path");
    // The names are used exactly as written, mixed case included, to build paths under
    // :/image/icon/.
    for (const char *name : {"icon_camera", "icon_DVD", "icon_switch", "icon_terminal", "icon_TVbox",
                             "icon_audio", "icon_board"})
        QTest::newRow(name) << QStringLiteral(":/image/icon/%1.png").arg(QLatin1String(name));
}

void TstDeviceLists::pictures()
{
    // The device pictures are in the program's resources.
    QFETCH(QString, path);
    // A missing resource gives a null QImage, and QVERIFY2 then reports the path.
    const QImage img(path);
    QVERIFY2(!img.isNull(), qPrintable(path));
    // Each device picture must be 64 by 64 pixels.
    QCOMPARE(img.size(), QSize(64, 64));
}

// QTEST_GUILESS_MAIN runs with a QCoreApplication, which is enough for the JSON work and for
// loading QImage from resources.
QTEST_GUILESS_MAIN(TstDeviceLists)
#include "tst_devicelists.moc"
