#include "FakeEncoder.h"
#include "JpegDecoder.h"

#include <QtTest>

#include <cstdlib>

// The receivers' decoder against pictures of the fake encoder: the pixels
// it gives back, at full and at reduced scale, the scale it picks for a
// size, and the frames it refuses.
namespace
{

// Mean difference per channel between two pictures of one size.
double meanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return double(sum) / (3.0 * x.width() * x.height());
}

// The JPEG with the dimensions in its frame header replaced, as a broken or
// hostile encoder would send it: the header claims what the data is not.
QByteArray withClaimedSize(QByteArray jpeg, int width, int height)
{
    for (int i = 2; i + 9 < jpeg.size(); ++i) {
        const uchar marker = uchar(jpeg.at(i + 1));
        if (uchar(jpeg.at(i)) == 0xFF && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            return jpeg;
        }
    }
    return QByteArray();
}

} // namespace

class TstJpegDecoder : public QObject
{
    Q_OBJECT
private slots:
    void pixelsMatchTheEncodersPicture_data();
    void pixelsMatchTheEncodersPicture();
    void reduction_data();
    void reduction();
    void pixelsAreReusedWhenFree();
    void brokenFrames_data();
    void brokenFrames();
    void aBrokenFrameCostsOnlyItself_data();
    void aBrokenFrameCostsOnlyItself();
    void claimedHugeSizeIsRefusedBeforeDecoding_data();
    void claimedHugeSizeIsRefusedBeforeDecoding();
};

void TstJpegDecoder::pixelsMatchTheEncodersPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("decoded");

    QTest::newRow("full, nothing asked") << QSize(256, 144) << QSize() << QSize(256, 144);
    QTest::newRow("full, asked at its size") << QSize(256, 144) << QSize(256, 144) << QSize(256, 144);
    QTest::newRow("half") << QSize(640, 360) << QSize(300, 170) << QSize(320, 180);
    QTest::newRow("quarter") << QSize(640, 360) << QSize(160, 90) << QSize(160, 90);
    QTest::newRow("eighth") << QSize(1280, 720) << QSize(150, 0) << QSize(160, 90);
    QTest::newRow("odd size rounds up") << QSize(250, 142) << QSize(60, 30) << QSize(63, 36);
}

void TstJpegDecoder::pixelsMatchTheEncodersPicture()
{
    QFETCH(QSize, size);
    QFETCH(QSize, wanted);
    QFETCH(QSize, decoded);

    const QImage source = FakeEncoder::testPicture(size, 5);
    JpegDecoder decoder;
    QImage picture;
    QCOMPARE(decoder.decode(FakeEncoder::toJpeg(source, 95), wanted, &picture), JpegDecoder::Result::Decoded);
    QCOMPARE(picture.size(), decoded);
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    // Opaque pixels: the fourth byte must be 0xFF for RGB32.
    QCOMPARE(qAlpha(picture.pixel(decoded.width() / 2, decoded.height() / 2)), 255);
    const QImage expected = source.scaled(decoded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double difference = meanDifference(picture, expected);
    QVERIFY2(difference < 6.0, qPrintable(QString::number(difference)));
    // A colour-swapped decode would be far off.
    QVERIFY(meanDifference(picture.rgbSwapped(), expected) > difference + 10.0);
}

void TstJpegDecoder::reduction_data()
{
    QTest::addColumn<QSize>("full");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<int>("reduction");

    QTest::newRow("nothing asked") << QSize(640, 360) << QSize() << 1;
    QTest::newRow("both sides open") << QSize(640, 360) << QSize(0, 0) << 1;
    QTest::newRow("larger than the frame") << QSize(256, 144) << QSize(1920, 1080) << 1;
    QTest::newRow("exactly half") << QSize(640, 360) << QSize(320, 180) << 2;
    QTest::newRow("a pixel over half") << QSize(640, 360) << QSize(321, 180) << 1;
    QTest::newRow("height decides") << QSize(640, 360) << QSize(80, 100) << 2;
    QTest::newRow("width only") << QSize(640, 360) << QSize(80, 0) << 8;
    QTest::newRow("height only") << QSize(640, 360) << QSize(0, 90) << 4;
    QTest::newRow("tiny tile") << QSize(256, 144) << QSize(10, 10) << 8;
}

void TstJpegDecoder::reduction()
{
    QFETCH(QSize, full);
    QFETCH(QSize, wanted);
    QFETCH(int, reduction);
    QCOMPARE(JpegDecoder::reductionFor(full, wanted), reduction);
}

void TstJpegDecoder::pixelsAreReusedWhenFree()
{
    const QByteArray a = FakeEncoder::toJpeg(FakeEncoder::testPicture(QSize(128, 72), 1), 90);
    const QByteArray b = FakeEncoder::toJpeg(FakeEncoder::testPicture(QSize(128, 72), 2), 90);
    JpegDecoder decoder;
    QImage picture;
    QCOMPARE(decoder.decode(a, QSize(), &picture), JpegDecoder::Result::Decoded);
    const uchar *pixels = picture.constBits();
    QCOMPARE(decoder.decode(b, QSize(), &picture), JpegDecoder::Result::Decoded);
    QCOMPARE(picture.constBits(), pixels);

    // Held elsewhere (as the GUI holds the picture it was given): the held
    // copy keeps the old frame and the decoder writes elsewhere.
    const QImage held = picture;
    QCOMPARE(decoder.decode(a, QSize(), &picture), JpegDecoder::Result::Decoded);
    QVERIFY(picture.constBits() != held.constBits());
    QVERIFY(held != picture);
    QVERIFY(meanDifference(held, FakeEncoder::testPicture(QSize(128, 72), 2)) < 6.0);
}

void TstJpegDecoder::brokenFrames_data()
{
    QTest::addColumn<QByteArray>("frame");
    const QByteArray good = FakeEncoder::toJpeg(FakeEncoder::testPicture(QSize(64, 64), 3), 90);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a picture") << QByteArray("not a picture at all");
    QTest::newRow("header only") << good.left(good.indexOf(QByteArray("\xFF\xDA", 2)));
    QTest::newRow("zero width") << withClaimedSize(good, 0, 64);
}

void TstJpegDecoder::brokenFrames()
{
    QFETCH(QByteArray, frame);
    JpegDecoder decoder;
    QImage picture(8, 8, QImage::Format_RGB32);
    QCOMPARE(decoder.decode(frame, QSize(), &picture), JpegDecoder::Result::Invalid);
    QVERIFY(picture.isNull());
}

void TstJpegDecoder::aBrokenFrameCostsOnlyItself_data()
{
    QTest::addColumn<QByteArray>("frame");
    const QByteArray good = FakeEncoder::toJpeg(FakeEncoder::testPicture(QSize(64, 64), 6), 90);
    QTest::newRow("0 x 0") << withClaimedSize(good, 0, 0);
    QTest::newRow("zero height") << withClaimedSize(good, 64, 0);
    QTest::newRow("65535 a side") << withClaimedSize(good, 65535, 65535);
    QTest::newRow("65535 wide") << withClaimedSize(good, 65535, 64);
    QTest::newRow("header only") << good.left(good.indexOf(QByteArray("\xFF\xDA", 2)));
    QTest::newRow("cut in its data") << good.left(good.size() / 2);
    QTest::newRow("not a picture") << QByteArray("not a picture at all");
}

void TstJpegDecoder::aBrokenFrameCostsOnlyItself()
{
    // One decoder serves every signal of a receiver thread: after a frame of
    // one signal that the library gives up on, the frames of the others
    // (and its own next ones) still decode.
    QFETCH(QByteArray, frame);
    QVERIFY(!frame.isEmpty());
    JpegDecoder shared;
    QImage first;
    const JpegDecoder::Result result = shared.decode(frame, QSize(), &first);
    for (int f = 0; f < 3; ++f) {
        const QImage source = FakeEncoder::testPicture(QSize(256, 144), 10 + f);
        const QByteArray jpeg = FakeEncoder::toJpeg(source, 95);
        QImage other;
        QCOMPARE(shared.headerSize(jpeg), QSize(256, 144));
        QCOMPARE(shared.decode(jpeg, QSize(), &other), JpegDecoder::Result::Decoded);
        QCOMPARE(other.size(), QSize(256, 144));
        QVERIFY(meanDifference(other, source) < 6.0);
        // The broken frame again, between good ones.
        QCOMPARE(shared.decode(frame, QSize(), &first), result);
    }
}

void TstJpegDecoder::claimedHugeSizeIsRefusedBeforeDecoding_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("refused");
    QTest::newRow("8000 wide") << 8000 << 64 << true;
    QTest::newRow("40000 a side") << 40000 << 40000 << true;
    QTest::newRow("65000 high") << 64 << 65000 << true;
    QTest::newRow("one over the limit") << JpegDecoder::MaxSide + 1 << 64 << true;
    QTest::newRow("at the limit") << JpegDecoder::MaxSide << 64 << false;
}

void TstJpegDecoder::claimedHugeSizeIsRefusedBeforeDecoding()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, refused);
    const QByteArray frame =
        withClaimedSize(FakeEncoder::toJpeg(FakeEncoder::testPicture(QSize(64, 64), 4), 90), width, height);
    QVERIFY(!frame.isEmpty());
    JpegDecoder decoder;
    QCOMPARE(decoder.headerSize(frame), QSize(width, height));
    // A picture of 40000 x 40000 would take 6.4 GB: it must never be made.
    const QImage before = FakeEncoder::testPicture(QSize(16, 16), 1);
    QImage picture = before;
    const JpegDecoder::Result result = decoder.decode(frame, QSize(), &picture);
    if (refused) {
        QCOMPARE(result, JpegDecoder::Result::TooLarge);
        QCOMPARE(picture, before);
        QCOMPARE(decoder.lastHeaderSize(), QSize(width, height));
    } else {
        // Within the limit it is decoded at the claimed size, however
        // little of it the data fills.
        QVERIFY(result != JpegDecoder::Result::TooLarge);
        QVERIFY(picture.isNull() || picture.size() == QSize(width, height));
    }
}

QTEST_MAIN(TstJpegDecoder)
#include "tst_jpegdecoder.moc"
