// The wire layer of the node commands: encodings, frames, the addressing
// rules and the recording seam. No socket is opened here.
#include "DatagramRecorder.h"
#include "NodeRoute.h"
#include "NodeWire.h"

#include <QJsonArray>
#include <QTextCodec>
#include <QtTest>

// QTest data columns and QFETCH need Route and TextEncoding registered as metatypes.
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(TextEncoding)

class TstNodeWire : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void codec2String_data();
    void codec2String();
    void replyParts_data();
    void replyParts();
    void compactJson();
    void addressing_data();
    void addressing();
    void seamRecordsInOrderWithPauses();
    void seamDropsCommandsWithoutDestination();
};

void TstNodeWire::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    // Each row pairs a command with the exact bytes encode must produce for the given encoding.
    QTest::newRow("latin1 plain") << QStringLiteral("{GetWindows;3}") << TextEncoding::Latin1
                                  << QByteArray("{GetWindows;3}");
    // "é" is Latin-1 itself and stays one byte; "ę" and Chinese are not.
    QTest::newRow("latin1 e-acute is kept")
        << QStringLiteral("{SetX;caf\u00e9}") << TextEncoding::Latin1 << QByteArray("{SetX;caf\xe9}");
    // Under Latin-1, each of the three characters outside it becomes one "?".
    QTest::newRow("latin1 outside becomes ?") << QStringLiteral("{CallScene;1;\u0119\u573a\u666f}")
                                              << TextEncoding::Latin1 << QByteArray("{CallScene;1;???}");
    // The emoji is two UTF-16 units in QString yet yields a single "?", so it is replaced as one
    // character.
    QTest::newRow("latin1 astral is one ?")
        << QString::fromUtf8("{A;\xf0\x9f\x98\x80}") << TextEncoding::Latin1 << QByteArray("{A;?}");
    // GBK writes each of the two Chinese characters as two bytes.
    QTest::newRow("gbk scene name") << QStringLiteral("{SaveScene;1;2,\u573a\u666f}") << TextEncoding::Gbk
                                    << QByteArray("{SaveScene;1;2,\xb3\xa1\xbe\xb0}");
    // UTF-8 takes two bytes for é and three for the Chinese character.
    QTest::newRow("utf8 status") << QStringLiteral("{SetStatus;B_1_\u00e9\u573a}") << TextEncoding::Utf8
                                 << QByteArray("{SetStatus;B_1_\xc3\xa9\xe5\x9c\xba}");
}

void TstNodeWire::encode()
{
    QFETCH(QString, text);
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    QCOMPARE(NodeWire::encode(text, encoding), bytes);
}

void TstNodeWire::codec2String_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("{GetWindows;1}") << QStringLiteral("{GetWindows;1}");
    QTest::newRow("gbk") << QByteArray("{GetSceneNames;1;\xb3\xa1\xbe\xb0}")
                         << QStringLiteral("{GetSceneNames;1;\u573a\u666f}");
    // The explicit length of 14 keeps the embedded zero. Decoding stops at that zero, so
    // everything after it is dropped.
    QTest::newRow("cut at zero") << QByteArray("{A;1}\0garbage\xff", 14) << QStringLiteral("{A;1}");
    // A leading zero gives an empty string, just as empty input does.
    QTest::newRow("zero first") << QByteArray("\0{A}", 4) << QString();
    QTest::newRow("empty") << QByteArray() << QString();
}

void TstNodeWire::codec2String()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(NodeWire::codec2String(bytes), text);
}

void TstNodeWire::replyParts_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("name only") << QStringLiteral("{GetNodes}") << QStringList{QStringLiteral("GetNodes")};
    // The braces are stripped and the text is split on ";", keeping empty fields, the trailing one
    // included.
    QTest::newRow("empty parts kept")
        << QStringLiteral("{A;;b;}")
        << QStringList{QStringLiteral("A"), QString(), QStringLiteral("b"), QString()};
    // A lone "{" holds no frame and gives no parts.
    QTest::newRow("one char") << QStringLiteral("{") << QStringList();
}

void TstNodeWire::replyParts()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, parts);
    QCOMPARE(NodeWire::replyParts(reply), parts);
    // partAt returns an empty string for an index past the end or below zero.
    QCOMPARE(NodeWire::partAt(parts, parts.size()), QString());
    QCOMPARE(NodeWire::partAt(parts, -1), QString());
}

void TstNodeWire::compactJson()
{
    QJsonObject value;
    value.insert(QStringLiteral("w"), 1920);
    value.insert(QStringLiteral("ip"), QStringLiteral("192.168.1.9"));
    value.insert(QStringLiteral("t"), qint64(1700000000123));
    value.insert(QStringLiteral("name"), QStringLiteral("\u573a"));
    // systemCommand wraps the value under Function, Type "System" and Value. compactJson writes it
    // without spaces, with keys sorted, the qint64 as a whole number and the Chinese name as raw
    // UTF-8 bytes.
    const QByteArray json = NodeWire::compactJson(NodeWire::systemCommand(QStringLiteral("setOsd"), value));
    QCOMPARE(json,
             QByteArray("{\"Function\":\"setOsd\",\"Type\":\"System\",\"Value\":{\"ip\":\"192.168.1.9\","
                        "\"name\":\"\xe5\x9c\xba\",\"t\":1700000000123,\"w\":1920}}"));
}

void TstNodeWire::addressing_data()
{
    QTest::addColumn<Route>("route");
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<int>("nodeIndex");
    QTest::addColumn<QString>("expected"); // "address:port", or empty: not sent

    const QString server = QStringLiteral("10.0.0.1");
    const QString none;
    const QString p1 = QStringLiteral("1");
    const QString p9 = QStringLiteral("9");

    // serverOrGroup goes to the server when one is set, and otherwise to the multicast group on
    // port 41234.
    QTest::newRow("server or group, no server")
        << Route::serverOrGroup() << none << -1 << "224.168.1.1:41234";
    QTest::newRow("server or group, server") << Route::serverOrGroup() << server << -1 << "10.0.0.1:41234";

    // serverOrPanelNode prefers the server whether or not the panel matches. Without a server it
    // needs a node carrying the panel id, or nothing is sent.
    QTest::newRow("server or panel node, no server, match")
        << Route::serverOrPanelNode(p1) << none << -1 << "192.168.1.21:41234";
    QTest::newRow("server or panel node, no server, no match")
        << Route::serverOrPanelNode(p9) << none << -1 << "";
    QTest::newRow("server or panel node, server, match")
        << Route::serverOrPanelNode(p1) << server << -1 << "10.0.0.1:41234";
    QTest::newRow("server or panel node, server, no match")
        << Route::serverOrPanelNode(p9) << server << -1 << "10.0.0.1:41234";

    // panelNode ignores the server and sends only to a node carrying the panel id.
    QTest::newRow("panel node, no server, match")
        << Route::panelNode(p1) << none << -1 << "192.168.1.21:41234";
    QTest::newRow("panel node, server, match")
        << Route::panelNode(p1) << server << -1 << "192.168.1.21:41234";
    QTest::newRow("panel node, server, no match") << Route::panelNode(p9) << server << -1 << "";
    QTest::newRow("panel node, no server, no match") << Route::panelNode(p9) << none << -1 << "";
    // The first node that carries the id wins.
    QTest::newRow("panel node, duplicate id")
        << Route::panelNode(QStringLiteral("2")) << none << -1 << "192.168.1.22:41234";

    // chosenNode indexes the node list with nodeIndex. -1, or 7 with only three nodes, sends
    // nothing.
    QTest::newRow("chosen node, chosen") << Route::chosenNode() << server << 2 << "192.168.1.23:41234";
    QTest::newRow("chosen node, chosen, no server")
        << Route::chosenNode() << none << 0 << "192.168.1.21:41234";
    QTest::newRow("chosen node, none chosen") << Route::chosenNode() << server << -1 << "";
    QTest::newRow("chosen node, index outside") << Route::chosenNode() << none << 7 << "";

    QTest::newRow("group, no server") << Route::group() << none << -1 << "224.168.1.1:41234";
    QTest::newRow("group, server") << Route::group(12345) << server << 0 << "224.168.1.1:12345";

    // encoder takes the address before the "-" of the id, or the whole id when it has no dash, and
    // pairs it with the given port.
    QTest::newRow("encoder, channel id")
        << Route::encoder(QStringLiteral("192.168.1.50-0"), 12345) << server << -1 << "192.168.1.50:12345";
    QTest::newRow("encoder, no dash")
        << Route::encoder(QStringLiteral("192.168.1.51"), 80) << none << -1 << "192.168.1.51:80";
    QTest::newRow("encoder, camera id")
        << Route::encoder(QStringLiteral("192.168.1.52-IPC"), 12346) << none << -1 << "192.168.1.52:12346";

    // given uses the text only when it parses as an address, so "panel-1" and an empty string send
    // nothing.
    QTest::newRow("given address") << Route::given(QStringLiteral("192.168.1.99"), 3210) << server << -1
                                   << "192.168.1.99:3210";
    QTest::newRow("given address, not an address")
        << Route::given(QStringLiteral("panel-1"), 41234) << none << -1 << "";
    QTest::newRow("given address, empty") << Route::given(QString(), 41234) << none << -1 << "";
}

void TstNodeWire::addressing()
{
    QFETCH(Route, route);
    QFETCH(QString, serverIp);
    QFETCH(int, nodeIndex);
    QFETCH(QString, expected);

    const QList<node_data> nodes{{QStringLiteral("192.168.1.21"), QStringLiteral("1")},
                                 {QStringLiteral("192.168.1.22"), QStringLiteral("2")},
                                 {QStringLiteral("192.168.1.23"), QStringLiteral("2")}};
    DatagramRecorder recorder;
    NodeWire wire;
    wire.setSink(&recorder);
    const QByteArray bytes("{GetWindows;1}");
    // When resolve finds no destination, send returns -1 without reaching the recorder. Otherwise
    // it returns the number of bytes written.
    const qint64 written =
        wire.send(UdpChannel::Send, bytes, NodeRoute::resolve(route, serverIp, nodes, nodeIndex));
    if (expected.isEmpty()) {
        QCOMPARE(written, qint64(-1));
        QVERIFY(recorder.sent().isEmpty());
        return;
    }
    QCOMPARE(written, qint64(bytes.size()));
    QCOMPARE(recorder.sent().size(), 1);
    QCOMPARE(recorder.sent().at(0).to(), expected);
    QCOMPARE(recorder.sent().at(0).data, bytes);
}

void TstNodeWire::seamRecordsInOrderWithPauses()
{
    DatagramRecorder recorder;
    NodeWire wire;
    wire.setSink(&recorder);
    const QHostAddress group(QStringLiteral("224.168.1.1"));
    wire.write(UdpChannel::Send, "{A}", group, 41234);
    // pause(30) between writes must show up as at least 30 ms between their recorded times.
    NodeWire::pause(30);
    wire.write(UdpChannel::Scan, "{B}", group, 41234);
    NodeWire::pause(5);
    // Each write keeps its channel and the port it was given, here 41237 for Event.
    wire.write(UdpChannel::Event, "{C}", group, 41237);
    const QList<SentDatagram> sent = recorder.sent();
    QCOMPARE(recorder.texts(),
             (QStringList{QStringLiteral("{A}"), QStringLiteral("{B}"), QStringLiteral("{C}")}));
    QCOMPARE(sent.at(1).channel, UdpChannel::Scan);
    QCOMPARE(sent.at(2).channel, UdpChannel::Event);
    QVERIFY2(sent.at(1).msecs - sent.at(0).msecs >= 30, qPrintable(QString::number(sent.at(1).msecs)));
    QVERIFY(sent.at(2).msecs - sent.at(1).msecs >= 5);
}

void TstNodeWire::seamDropsCommandsWithoutDestination()
{
    // Without a sink and without sockets a write fails instead of crashing.
    NodeWire wire;
    // A direct write with no sink set returns -1.
    QCOMPARE(wire.write(UdpChannel::Send, "{A}", QHostAddress(QStringLiteral("10.0.0.1")), 41234),
             qint64(-1));
    // An empty destination passed to send also returns -1.
    QCOMPARE(wire.send(UdpChannel::Send, "{A}", std::nullopt), qint64(-1));
}

QTEST_GUILESS_MAIN(TstNodeWire)
#include "tst_nodewire.moc"
