/*
 * Runs subtitle and background uploads end to end. SubtitleTool and BackgroundUpload send through
 * NodeWire and PacedQueue on a real UDP socket, and UploadNodes plays the output nodes.
 * initTestCase wires everything once: the socket, a TeeSink that records each datagram with a
 * nanosecond send time, the context, two panels ("3" as 2x3, "7" as 2x2 at 1920x1080 each) and six
 * fake receivers. init clears the recordings before each test and selects panel 3. Each test acts
 * and then calls drain, so the queue is empty and the last datagrams have landed before the checks
 * run.
 */
#include "BackgroundUpload.h"
#include "MulticastSocket.h"
#include "NetnsGuard.h"
#include "NodeContext.h"
#include "PacedQueue.h"
#include "ProjectFixture.h"
#include "SubtitleFrame.h"
#include "SubtitleTool.h"
#include "UploadNodes.h"
#include "WallCommands.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

// Subtitle and background uploads on real sockets to six fake output nodes
// in the test's network namespace (client 192.0.2.1, nodes 127.0.0.21-26).
// The sink beside the socket keeps what was sent, with send times, so the
// order and spacing are checked on the sending side and the content on the
// receiving side.
class TstOsdUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void subtitleOrderAndSpacing();
    void hideGoesBeforeTheNewPicture();
    void showPlacesWithoutUpload();
    void noNodeKnownSendsNoAnnouncement();
    void backgroundOnTwoByTwoWall();
    void unreadableOrNoFileSendsNothing_data();
    void unreadableOrNoFileSendsNothing();
    void noPanelSelectedSendsNothing();

private:
    bool drain();
    QList<SentDatagram> sentTo(const QString &to) const;

    QUdpSocket socket;
    TeeSink *sink = nullptr;
    NodeWire wire;
    PacedQueue queue;
    NodeContext context;
    // These are references into context, so what the tests put in them is what the wire's context
    // sees.
    QList<node_data> &nodes = context.nodes;
    QString &selPanel = context.selPanel;
    QList<matrix_data> matrices;
    QList<panel_data> panels;
    WallCommands *wall = nullptr;
    UploadNodes *fakes = nullptr;
    QTemporaryDir dir;
};

namespace
{

// The file dialog answers with one path; the warnings are counted.
class AnsweringDialogs : public BackgroundDialogs
{
public:
    // The warnings count lets the failure tests check for exactly one warning.
    explicit AnsweringDialogs(const QString &path) : path_(path) {}
    QString chooseFile() override { return path_; }
    void warn() override { ++warnings; }
    int warnings = 0;

private:
    QString path_;
};
// One millisecond on the recorder's nanosecond clock.
constexpr qint64 ms = 1000 * 1000;

// A panel of rows x columns outputs of w x h pixels on the fake nodes.
panel_data panelOf(const QString &id, int rows, int columns, int w, int h)
{
    // Output r, c has index r * columns + c and that index's fake address. Panel 3's six outputs
    // fall on nodes 0-5 and panel 7's four outputs on nodes 0-3.
    panel_data p;
    p.id = id;
    p.splitSize = QSize(rows, columns);
    p.size = QSize(columns * w, rows * h);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            p.nodePos << QRect(c * w, r * h, w, h);
            p.nodeIp << UploadNodes::address(r * columns + c);
        }
    }
    return p;
}

// Only y differs between tests, and the 1080-high rows decide which row it falls in.
QVariantMap subtitle(const QString &y)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(20);
    return QVariantMap{{QStringLiteral("string"), QStringLiteral("Fire drill at noon")},
                       {QStringLiteral("font"), font},
                       {QStringLiteral("fontCol"), QColor(QStringLiteral("#71F4F8"))},
                       {QStringLiteral("bkCol"), QColor(Qt::black)},
                       {QStringLiteral("x"), QStringLiteral("0")},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("height"), QStringLiteral("40")},
                       {QStringLiteral("transparent"), true},
                       {QStringLiteral("time"), QStringLiteral("30")},
                       {QStringLiteral("move"), QStringLiteral("left")},
                       {QStringLiteral("suspend"), false}};
}

QByteArray expectedFrame(const QVariantMap &map)
{
    // Renders, from the same settings, the frame the tool must upload, so it can be compared byte
    // for byte with what the nodes receive.
    const SubtitleSettings s = SubtitleSettings::fromMap(map);
    return SubtitleFrame::frameYUV420(SubtitleFrame::render(s.text, s.font, s.fontCol, s.bkCol, s.height),
                                      s.bkCol, s.fontCol);
}

// Announcements go to the group at port 41234 and picture chunks at port 5000.
const QString group41234 = QStringLiteral("224.168.1.1:41234");
const QString group5000 = QStringLiteral("224.168.1.1:5000");
} // namespace

void TstOsdUpload::initTestCase()
{
    NetnsGuard::require();
    // Port 0 takes any free port on the client address. The multicast interface is set so that
    // group datagrams leave from that address.
    QVERIFY(socket.bind(QHostAddress(QStringLiteral("192.0.2.1")), 0));
    MulticastSocket::setMulticastInterface(&socket, QStringLiteral("192.0.2.1"));
    // The wire sends on the socket and records each datagram in the sink.
    sink = new TeeSink(&socket);
    wire.setSocket(UdpChannel::Send, &socket);
    wire.setSink(sink);
    // One known node, fake 0, is tied to panel "3". With nodeIndex 0 it is the node that gets the
    // GetClientInfo query.
    nodes << node_data{UploadNodes::address(0), QStringLiteral("3")};
    panels << panelOf(QStringLiteral("3"), 2, 3, 1920, 1080)
           << panelOf(QStringLiteral("7"), 2, 2, 1920, 1080);
    context.nodeIndex = 0;
    wire.setContext(&context);
    wall = new WallCommands(wire, &context, matrices);
    fakes = new UploadNodes(6, this);
    QVERIFY(fakes->ready());
    QVERIFY(dir.isValid());
}

void TstOsdUpload::init()
{
    // A test must leave the queue idle; this checks it rather than waiting.
    QVERIFY(queue.idle());
    sink->clear();
    fakes->clear();
    selPanel = QStringLiteral("3");
}

bool TstOsdUpload::drain()
{
    // Waits up to 20 s for PacedQueue::drained, then up to 5 s for the marker to be node 5's last
    // datagram on port 41234. Returns false if either wait times out.
    if (!queue.idle()) {
        QSignalSpy drained(&queue, &PacedQueue::drained);
        if (!drained.wait(20000))
            return false;
    }
    // Let the last datagrams arrive: a marker sent after them comes after
    // them on the same path.
    QUdpSocket marker;
    marker.bind(QHostAddress(QStringLiteral("192.0.2.1")), 0);
    marker.writeDatagram("{marker}", QHostAddress(UploadNodes::address(5)), 41234);
    return QTest::qWaitFor(
        [this] { return !fakes->on(5, 41234).isEmpty() && fakes->on(5, 41234).last() == "{marker}"; }, 5000);
}

QList<SentDatagram> TstOsdUpload::sentTo(const QString &to) const
{
    // Keeps the recorded datagrams whose destination text equals to ("address:port"), in send
    // order.
    QList<SentDatagram> list;
    for (const SentDatagram &d : sink->sent())
        if (d.to() == to)
            list << d;
    return list;
}

void TstOsdUpload::subtitleOrderAndSpacing()
{
    SubtitleTool tool(wire, queue, *wall, panels, nodes, selPanel);
    const QVariantMap map = subtitle(QStringLiteral("1200"));
    const QByteArray frame = expectedFrame(map);
    QVERIFY(frame.size() > 7000); // more than one chunk
    // Rounds up: for example, 7001 bytes gives 2 chunks.
    const int chunks = (frame.size() + 6999) / 7000;

    tool.make(map);
    // Only the announcement has left: the pauses do not hold the caller.
    QCOMPARE(sink->sent().size(), 1);
    QVERIFY(!queue.idle());
    // Every node hears the whole frame on the group.
    QTRY_COMPARE_WITH_TIMEOUT(fakes->on(-1, 5000).size(), 2 * chunks, 10000);
    QCOMPARE(fakes->file(-1), frame);
    QVERIFY(drain());

    const QList<SentDatagram> sent = sink->sent();
    // The total is the announcement, two copies per chunk, the status and SaveClientInfo, three
    // placements for row 1 and one query.
    QCOMPARE(sent.size(), 1 + 2 * chunks + 2 + 3 + 1);
    QCOMPARE(sent.at(0).text(), QStringLiteral("{UploadFile;3;osd1.yuv;224.168.1.1,5000,7008}"));
    QCOMPARE(sent.at(0).to(), group41234);
    // The first chunk leaves at least 200 ms after the announcement.
    QVERIFY(sent.at(1).nsecs - sent.at(0).nsecs >= 200 * ms);
    for (int i = 0; i < chunks; ++i) {
        const SentDatagram &first = sent.at(1 + 2 * i);
        const SentDatagram &copy = sent.at(2 + 2 * i);
        QCOMPARE(first.to(), group5000);
        QCOMPARE(copy.data, first.data);
        // Each copy leaves at least 10 ms after the first send of its chunk.
        QVERIFY2(copy.nsecs - first.nsecs >= 10 * ms, qPrintable(QString::number(copy.nsecs - first.nsecs)));
    }
    int at = 1 + 2 * chunks;
    // After the chunks comes the SetStatus holding the subtitle's JSON with enable true, then
    // SaveClientInfo for panel 3.
    QVERIFY(sent.at(at).text().startsWith(
        QStringLiteral("{SetStatus;\"{\"bkCol\":\"#000000\",\"enable\":true,")));
    QVERIFY(
        sent.at(at).text().contains(QStringLiteral("\"transparent\":1,\"uuid\":\"3\",\"x\":0,\"y\":1200}")));
    QVERIFY(sent.at(at + 1).text().startsWith(QStringLiteral("{SaveClientInfo;3,")));
    // The row that holds y 1200 is row 1: outputs 3, 4 and 5, at 120.
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(sent.at(at + 2 + c).to(), UploadNodes::address(3 + c) + QStringLiteral(":41234"));
        QCOMPARE(sent.at(at + 2 + c).text(), QStringLiteral("{SubtitleOsd;3;0,120,40;1,#000000,30,left}"));
    }
    const SentDatagram &query = sent.at(at + 5);
    QCOMPARE(query.text(), QStringLiteral("{GetClientInfo;3}"));
    QCOMPARE(query.to(), UploadNodes::address(0) + QStringLiteral(":41234"));
    // The query leaves at least 33 ms after the last placement.
    QVERIFY(query.nsecs - sent.at(at + 4).nsecs >= 33 * ms);

    // Row 1's nodes got the placement once each, row 0's none; the chosen
    // node got the query.
    for (int n = 0; n < 6; ++n) {
        int placements = 0;
        for (const QByteArray &d : fakes->on(n, 41234))
            placements += d.startsWith("{SubtitleOsd;") ? 1 : 0;
        QCOMPARE(placements, n >= 3 ? 1 : 0);
    }
    QCOMPARE(fakes->on(0, 41234), QList<QByteArray>{"{GetClientInfo;3}"});
}

void TstOsdUpload::hideGoesBeforeTheNewPicture()
{
    SubtitleTool tool(wire, queue, *wall, panels, nodes, selPanel);
    const QVariantMap map = subtitle(QStringLiteral("100"));
    // What Apply does: hide, then render.
    tool.close(map);
    tool.make(map);
    QVERIFY(drain());
    const QStringList texts = sink->texts();
    QVERIFY(texts.at(0).startsWith(QStringLiteral("{SetStatus;\"{\"bkCol\":\"#000000\",\"enable\":false,")));
    QCOMPARE(texts.at(2), QStringLiteral("{SubtitleOsd;3}"));
    QCOMPARE(sink->sent().at(2).to(), group41234);
    QCOMPARE(texts.at(3), QStringLiteral("{GetClientInfo;3}"));
    QVERIFY(sink->sent().at(3).nsecs - sink->sent().at(2).nsecs >= 33 * ms);
    QCOMPARE(texts.at(4), QStringLiteral("{UploadFile;3;osd1.yuv;224.168.1.1,5000,7008}"));
    // Row 0 this time.
    QVERIFY(texts.contains(QStringLiteral("{SubtitleOsd;3;0,100,40;1,#000000,30,left}")));
    // Node 0 is in row 0, so it gets the query after hiding, the placement and the query after
    // making.
    QCOMPARE(sentTo(UploadNodes::address(0) + QStringLiteral(":41234")).size(), 3); // query, place, query
    QVERIFY(sentTo(UploadNodes::address(3) + QStringLiteral(":41234")).isEmpty());
}

void TstOsdUpload::showPlacesWithoutUpload()
{
    SubtitleTool tool(wire, queue, *wall, panels, nodes, selPanel);
    // y 1080 is row 0 at 1080. show sends two status texts, three placements and the query, with
    // no announcement and no chunks.
    tool.show(subtitle(QStringLiteral("1080")));
    QVERIFY(drain());
    const QStringList texts = sink->texts();
    QCOMPARE(texts.size(), 2 + 3 + 1);
    QVERIFY(texts.at(0).contains(QStringLiteral("\"enable\":true")));
    QCOMPARE(texts.at(2), QStringLiteral("{SubtitleOsd;3;0,1080,40;1,#000000,30,left}"));
    QCOMPARE(sink->sent().at(2).to(), UploadNodes::address(0) + QStringLiteral(":41234"));

    // Below the last row: the status is still stored, nothing is placed.
    sink->clear();
    // y 2200 is past the 2160-high panel, so only the two status texts and the query are sent.
    tool.show(subtitle(QStringLiteral("2200")));
    QVERIFY(drain());
    QCOMPARE(sink->texts().size(), 3);
    QCOMPARE(sink->texts().at(2), QStringLiteral("{GetClientInfo;3}"));
}

void TstOsdUpload::noNodeKnownSendsNoAnnouncement()
{
    const QList<node_data> none;
    // With an empty node list no announcement leaves, yet the chunks still start at least 199 ms
    // later, and the first goes to the group.
    SubtitleTool tool(wire, queue, *wall, panels, none, selPanel);
    QElapsedTimer clock;
    clock.start();
    tool.make(subtitle(QStringLiteral("0")));
    // No announcement; the chunks still wait their 200 ms.
    QVERIFY(sink->sent().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!sink->sent().isEmpty(), 5000);
    QVERIFY(clock.elapsed() >= 199);
    QVERIFY(drain());
    QCOMPARE(sink->sent().at(0).to(), group5000);
    for (const QString &text : sink->texts())
        QVERIFY(!text.startsWith(QStringLiteral("{UploadFile")));
}

void TstOsdUpload::backgroundOnTwoByTwoWall()
{
    // Panel 7 is 2x2 outputs of 1920x1080, so the picture is stretched to 3840x2160.
    selPanel = QStringLiteral("7");
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
    QImage picture(1000, 500, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 500, 250, colours.at(0));
    painter.fillRect(500, 0, 500, 250, colours.at(1));
    painter.fillRect(0, 250, 500, 250, colours.at(2));
    painter.fillRect(500, 250, 500, 250, colours.at(3));
    painter.end();
    const QString path = dir.filePath(QStringLiteral("wall.png"));
    QVERIFY(picture.save(path));

    AnsweringDialogs dialogs(path);
    BackgroundUpload upload(wire, queue, panels, selPanel, dialogs);
    const int &warnings = dialogs.warnings;
    // queued carries true once the picture is read and queued, and false when it could not be.
    QSignalSpy queued(&upload, &BackgroundUpload::queued);
    // The event loop keeps turning all through the upload: a ticker notes
    // how many datagrams had left at each of its ticks. It is due long
    // before the queue's 10 ms wait between a chunk's two copies ends, so a
    // free event loop ticks between every two copies.
    QSet<int> sentAtTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    connect(&ticker, &QTimer::timeout, [this, &sentAtTick] { sentAtTick.insert(sink->sent().size()); });
    ticker.start();

    upload.start();
    QVERIFY(sink->sent().isEmpty()); // the picture is prepared in a worker
    QVERIFY(queued.wait(20000));
    QCOMPARE(queued.at(0).at(0).toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(queue.idle(), 20000);
    ticker.stop();
    QVERIFY(drain());
    QCOMPARE(warnings, 0);
    const QList<SentDatagram> sent = sink->sent();
    int copies = 0;
    // A copy is a port-5000 datagram equal to the one before it. A tick must have recorded exactly
    // i datagrams sent, which means the event loop ran after the first send and before the copy.
    for (int i = 1; i < sent.size(); ++i) {
        if (sent.at(i).port != 5000 || sent.at(i).data != sent.at(i - 1).data)
            continue;
        ++copies;
        QVERIFY2(sentAtTick.contains(i), qPrintable(QStringLiteral("no turn of the event loop between the "
                                                                   "copies of datagram %1")
                                                        .arg(i)));
    }
    // There is at least one copy per output.
    QVERIFY(copies >= 4);

    for (int k = 0; k < 4; ++k) {
        const QString to = UploadNodes::address(k) + QStringLiteral(":41234");
        const QList<SentDatagram> commands = sentTo(to);
        // Each node gets two texts on port 41234: the unicast announcement, then setBaseMap for
        // its own rectangle.
        QCOMPARE(commands.size(), 2);
        QCOMPARE(commands.at(0).text(), QStringLiteral("{UploadFile;7;bk.jpg;0.0.0.0,5000,7008}"));
        const QRect rect = panels.at(1).nodePos.at(k);
        QCOMPARE(commands.at(1).text(),
                 QStringLiteral(R"({"Function":"setBaseMap","Type":"System","Value":{"model":"picture",)"
                                R"("picture_crop":[%1,%2,1920,1080],"picture_path":"bk.jpg",)"
                                R"("picture_size":[%1,%2,1920,1080]}})")
                     .arg(rect.x())
                     .arg(rect.y()));
        const QList<SentDatagram> chunks = sentTo(UploadNodes::address(k) + QStringLiteral(":5000"));
        QVERIFY(!chunks.isEmpty());
        // That node's chunks start at least 100 ms after its announcement, and its setBaseMap
        // leaves no earlier than its last chunk.
        QVERIFY(chunks.first().nsecs - commands.at(0).nsecs >= 100 * ms);
        QVERIFY(commands.at(1).nsecs >= chunks.last().nsecs);
        // The node's "bk.jpg" is its quarter of the stretched picture.
        const QByteArray file = fakes->file(k);
        QVERIFY(!file.isEmpty());
        QImage piece;
        QVERIFY(piece.loadFromData(file, "JPG"));
        QCOMPARE(piece.size(), QSize(1920, 1080));
        // Points 10 px inside two opposite corners and the centre are checked, allowing 40 per
        // channel for JPEG loss.
        for (const QPoint at : {QPoint(10, 10), QPoint(960, 540), QPoint(1909, 1069)}) {
            const QColor got = piece.pixelColor(at);
            const QColor want = colours.at(k);
            QVERIFY2(
                qAbs(got.red() - want.red()) < 40 && qAbs(got.green() - want.green()) < 40 &&
                    qAbs(got.blue() - want.blue()) < 40,
                qPrintable(
                    QStringLiteral("output %1 at %2,%3: %4").arg(k).arg(at.x()).arg(at.y()).arg(got.name())));
        }
    }
}

void TstOsdUpload::unreadableOrNoFileSendsNothing_data()
{
    QTest::addColumn<QString>("file");
    // These cases cover a file that is not a picture, a path with no file, and an empty answer
    // from the dialog.
    QTest::newRow("not a picture") << "broken.jpg";
    QTest::newRow("no such file") << "missing.jpg";
    QTest::newRow("no file chosen") << "";
}

void TstOsdUpload::unreadableOrNoFileSendsNothing()
{
    QFETCH(QString, file);
    selPanel = QStringLiteral("7");
    // broken.jpg is written for every row, but only the first row picks it.
    QVERIFY(ProjectFixture::writeFile(dir.filePath(QStringLiteral("broken.jpg")), "not a picture at all"));
    const QString path = file.isEmpty() ? QString() : dir.filePath(file);
    AnsweringDialogs dialogs(path);
    BackgroundUpload upload(wire, queue, panels, selPanel, dialogs);
    const int &warnings = dialogs.warnings;
    QSignalSpy queued(&upload, &BackgroundUpload::queued);
    upload.start();
    // A failed read reports false once, warns exactly once, queues nothing and sends nothing.
    QTRY_COMPARE_WITH_TIMEOUT(queued.size(), 1, 20000);
    QCOMPARE(queued.at(0).at(0).toBool(), false);
    QCOMPARE(warnings, 1);
    QVERIFY(queue.idle());
    QVERIFY(sink->sent().isEmpty());
}

void TstOsdUpload::noPanelSelectedSendsNothing()
{
    // No panel has this id, so the picture is read and reported as queued, but nothing is sent and
    // nothing is warned.
    selPanel = QStringLiteral("no such panel");
    const QString path = dir.filePath(QStringLiteral("small.png"));
    QVERIFY(ProjectFixture::writeFile(path, ProjectFixture::png(QStringLiteral("#ff0000"), 8, 8)));
    AnsweringDialogs dialogs(path);
    BackgroundUpload upload(wire, queue, panels, selPanel, dialogs);
    const int &warnings = dialogs.warnings;
    QSignalSpy queued(&upload, &BackgroundUpload::queued);
    upload.start();
    QVERIFY(queued.wait(20000));
    QCOMPARE(queued.at(0).at(0).toBool(), true); // read, but there is nowhere to send it
    QCOMPARE(warnings, 0);
    QVERIFY(sink->sent().isEmpty());
}

QTEST_MAIN(TstOsdUpload)
#include "tst_osdupload.moc"
