/*
 * Exercises the receive side of a chunked picture stream. FrameAssembler::feed takes one datagram
 * at a time, with the partial buffer and the last accepted index kept by the caller. It reports a
 * completed frame, a chunk dropped out of order, or a frame given up. JpegDecoder turns a complete
 * frame into an image. MosaicLayout cuts a decoded mosaic into 640x360 tiles by layout type and
 * number of ids. The mosaic tests build coloured mosaics and check that each tile keeps its
 * colour.
 */
#include "FrameAssembler.h"
#include "JpegDecoder.h"
#include "MosaicLayout.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtTest>

using Outcome = FrameAssembler::Outcome;

namespace
{

QByteArray chunk(int count, int index, const QByteArray &payload)
{
    // The chunk count goes in byte 0 and the index in byte 4, with the payload following the
    // header.
    QByteArray d(FrameAssembler::HeaderSize, '\0');
    d[0] = char(count);
    d[4] = char(index);
    // Bytes 1-3 and 5-7 are not read; fill them so that a reader that
    // looked at them would go wrong.
    d[1] = d[2] = d[3] = d[5] = d[6] = d[7] = char(0xA5);
    return d + payload;
}

// The chunks of one frame whose chunk k carries the text "<tag><k>".
QList<QByteArray> frameChunks(const QByteArray &tag, int count, const QList<int> &indexes)
{
    // Indexes are emitted in the order and with the repeats given, which lets rows lose, reorder
    // or duplicate chunks.
    QList<QByteArray> out;
    for (int i : indexes)
        out << chunk(count, i, tag + QByteArray::number(i));
    return out;
}

QByteArray frameBytes(const QByteArray &tag, int count)
{
    // The bytes a complete frame should hold; for "a" and 3 chunks this is "a0a1a2".
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += tag + QByteArray::number(i);
    return out;
}

QByteArray jpegOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "JPG");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

// A complete frame decoded at its full size, as a receiver decodes it; null
// when it does not decode.
QImage decodeFrame(const QByteArray &frame)
{
    JpegDecoder decoder;
    QImage picture;
    if (decoder.decode(frame, QSize(), &picture) != JpegDecoder::Result::Decoded)
        return QImage();
    return picture;
}

const QList<QColor> &tileColours()
{
    // Nine colours, one for each tile of the largest 3x3 mosaic; tile j is painted with colour j.
    static const QList<QColor> colours{Qt::red,     Qt::green, Qt::blue, Qt::yellow,   Qt::cyan,
                                       Qt::magenta, Qt::white, Qt::gray, Qt::darkGreen};
    return colours;
}

// A mosaic of coloured tiles, decoded back from JPEG as the receiver would.
QImage colouredMosaic(int columns, int rows)
{
    // With 640x360 tiles a 3x3 mosaic is 1920x1080.
    QImage image(columns * MosaicLayout::TileWidth, rows * MosaicLayout::TileHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int j = 0; j < columns * rows; ++j) {
        const QRect r((j % columns) * MosaicLayout::TileWidth, (j / columns) * MosaicLayout::TileHeight,
                      MosaicLayout::TileWidth, MosaicLayout::TileHeight);
        painter.fillRect(r, tileColours().at(j));
    }
    painter.end();
    return decodeFrame(jpegOf(image));
}

bool near(QRgb a, QColor b)
{
    // A tolerance of 24 per channel absorbs JPEG loss.
    return qAbs(qRed(a) - b.red()) < 24 && qAbs(qGreen(a) - b.green()) < 24 && qAbs(qBlue(a) - b.blue()) < 24;
}

} // namespace

class TstFrameAssembler : public QObject
{
    Q_OBJECT
private slots:
    void assembly_data();
    void assembly();
    void errorLineValues();
    void decode();
    void mosaic_data();
    void mosaic();
};

void TstFrameAssembler::assembly_data()
{
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<QList<QByteArray>>("frames");
    // Error lines: one per chunk dropped out of order, and one per frame
    // given up for a new chunk 0.
    QTest::addColumn<int>("errors");

    QTest::newRow("one-chunk frame") << QList<QByteArray>{chunk(1, 0, "solo")} << QList<QByteArray>{"solo"}
                                     << 0;

    QTest::newRow("four chunks in order")
        << frameChunks("a", 4, {0, 1, 2, 3}) << QList<QByteArray>{frameBytes("a", 4)} << 0;

    // Chunk 3 arrives where 2 was expected, so it is dropped with one error line and frame a is
    // lost.
    QTest::newRow("0,1,3 of four, next frame whole")
        << (frameChunks("a", 4, {0, 1, 3}) + frameChunks("b", 4, {0, 1, 2, 3}))
        << QList<QByteArray>{frameBytes("b", 4)} << 1;

    // The last chunk of a is lost; b's chunk 0 starts b at once.
    QTest::newRow("0,1,2 of four, next frame received")
        << (frameChunks("a", 4, {0, 1, 2}) + frameChunks("b", 4, {0, 1, 2, 3}) +
            frameChunks("c", 4, {0, 1, 2, 3}))
        << QList<QByteArray>{frameBytes("b", 4), frameBytes("c", 4)} << 1;

    // Chunk 0 of the one-chunk frame gives up a, which costs one error line.
    QTest::newRow("last chunk lost before a one-chunk frame")
        << (frameChunks("a", 3, {0, 1}) + QList<QByteArray>{chunk(1, 0, "solo")}) << QList<QByteArray>{"solo"}
        << 1;

    // The repeated chunk 1 is dropped out of order, and chunk 2 then arrives with no frame under
    // way; the row expects one error line for each.
    QTest::newRow("repeated chunk") << (frameChunks("a", 3, {0, 1, 1, 2}) + frameChunks("b", 2, {0, 1}))
                                    << QList<QByteArray>{"b0b1"} << 2;

    // Neither chunk 1 nor chunk 2 can start a frame, which gives two error lines.
    QTest::newRow("a frame begun without its chunk 0")
        << (frameChunks("a", 3, {1, 2}) + frameChunks("b", 2, {0, 1})) << QList<QByteArray>{"b0b1"} << 2;

    // A short datagram is dropped at the edge; the frame under way goes on.
    QTest::newRow("short datagram") << QList<QByteArray>{chunk(2, 0, "x"), chunk(2, 1, QByteArray()).left(7),
                                                         QByteArray(), chunk(2, 1, "y")}
                                    << QList<QByteArray>{"xy"} << 0;

    QTest::newRow("header only") << QList<QByteArray>{chunk(1, 0, QByteArray())}
                                 << QList<QByteArray>{QByteArray()} << 0;

    // A count of 0 and index 2 of a two-chunk frame are dropped silently, and the frame still
    // completes.
    QTest::newRow("count 0 and index past the count")
        << QList<QByteArray>{chunk(2, 0, "x"), chunk(0, 1, "bad"), chunk(2, 2, "bad"), chunk(2, 1, "y")}
        << QList<QByteArray>{"xy"} << 0;

    // 255 is the largest count a byte holds, so the indexes run from 0 to 254.
    QTest::newRow("255 chunks") << frameChunks("z", 255,
                                               [] {
                                                   QList<int> all;
                                                   for (int i = 0; i < 255; ++i)
                                                       all << i;
                                                   return all;
                                               }())
                                << QList<QByteArray>{frameBytes("z", 255)} << 0;
}

void TstFrameAssembler::assembly()
{
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, errors);

    QByteArray buffer;
    // -1 marks the idle state with no frame under way.
    int seq = -1;
    QList<QByteArray> completed;
    int errorLines = 0;
    for (const QByteArray &d : datagrams) {
        const FrameAssembler::Step step = FrameAssembler::feed(d, buffer, seq);
        if (step.outcome == Outcome::Complete)
            completed << step.frame;
        // A step that both drops a chunk and gives up a frame still counts as one error line.
        if (step.outcome == Outcome::OutOfOrder || step.abandoned)
            ++errorLines;
        // Between frames the state is idle again.
        if (step.outcome == Outcome::Complete || step.outcome == Outcome::OutOfOrder) {
            QCOMPARE(seq, -1);
            QVERIFY(buffer.isEmpty());
        }
    }
    QCOMPARE(completed, frames);
    QCOMPARE(errorLines, errors);
}

void TstFrameAssembler::errorLineValues()
{
    QByteArray buffer;
    int seq = -1;
    FrameAssembler::feed(chunk(4, 0, "aaa"), buffer, seq);
    FrameAssembler::feed(chunk(4, 1, "bb"), buffer, seq);
    // Index 3 arrives where 2 was expected. seq holds 1, the last accepted index, and bufferLength
    // is 3 + 2 = 5 from "aaa" and "bb".
    const FrameAssembler::Step step = FrameAssembler::feed(chunk(4, 3, "d"), buffer, seq);
    QCOMPARE(int(step.outcome), int(Outcome::OutOfOrder));
    QVERIFY(step.abandoned);
    QCOMPARE(step.count, 4);
    QCOMPARE(step.index, 3);
    QCOMPARE(step.seq, 1);
    QCOMPARE(step.bufferLength, 5);

    // Count and index are unsigned bytes.
    buffer.clear();
    seq = -1;
    // Both values are above 127, so reading them as signed chars would give negative numbers.
    const FrameAssembler::Step high = FrameAssembler::feed(chunk(200, 130, "x"), buffer, seq);
    QCOMPARE(high.count, 200);
    QCOMPARE(high.index, 130);
}

void TstFrameAssembler::decode()
{
    QImage source(256, 144, QImage::Format_RGB32);
    source.fill(QColor(Qt::blue));
    const QImage decoded = decodeFrame(jpegOf(source));
    QCOMPARE(decoded.size(), QSize(256, 144));
    QVERIFY(near(decoded.pixel(128, 72), Qt::blue));

    // Garbage and empty input both yield a null image.
    QVERIFY(decodeFrame(QByteArray("not a picture")).isNull());
    QVERIFY(decodeFrame(QByteArray()).isNull());
}

void TstFrameAssembler::mosaic_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("ids");
    QTest::addColumn<QList<QPoint>>("origins");

    QTest::newRow("type 4") << 4 << 2 << 2 << 4 << QList<QPoint>{{0, 0}, {640, 0}, {0, 360}, {640, 360}};
    // Each origin is ((j % columns) * 640, (j / columns) * 360); type 9 with six ids gives only
    // the first six tiles.
    QTest::newRow("type 9, six ids") << 9 << 3 << 3 << 6 << QList<QPoint>{{0, 0},   {640, 0},   {1280, 0},
                                                                          {0, 360}, {640, 360}, {1280, 360}};
    QTest::newRow("type 9, nine ids")
        << 9 << 3 << 3 << 9 << QList<QPoint>{{0, 0},      {640, 0}, {1280, 0},  {0, 360},   {640, 360},
                                             {1280, 360}, {0, 720}, {640, 720}, {1280, 720}};
    QTest::newRow("type 0 stores nothing") << 0 << 2 << 2 << 4 << QList<QPoint>{};
}

void TstFrameAssembler::mosaic()
{
    QFETCH(int, type);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, ids);
    QFETCH(QList<QPoint>, origins);

    const QImage mosaic = colouredMosaic(columns, rows);
    QVERIFY(!mosaic.isNull());
    const QVector<QImage> tiles = MosaicLayout::cut(mosaic, type, ids);
    QCOMPARE(tiles.size(), origins.size());
    for (int j = 0; j < tiles.size(); ++j) {
        QCOMPARE(MosaicLayout::tileRect(type, j), QRect(origins.at(j), QSize(640, 360)));
        QCOMPARE(tiles.at(j).size(), QSize(640, 360));
        // Sample away from the tile borders, where JPEG blurs the colours.
        const int grid = origins.at(j).x() / 640 + (origins.at(j).y() / 360) * columns;
        // The points lie 20 pixels inside the tile edges and at its centre.
        for (const QPoint p : {QPoint(20, 20), QPoint(320, 180), QPoint(620, 340)})
            QVERIFY2(near(tiles.at(j).pixel(p), tileColours().at(grid)),
                     qPrintable(QStringLiteral("tile %1").arg(j)));
    }
}

QTEST_GUILESS_MAIN(TstFrameAssembler)
#include "tst_frameassembler.moc"
