#include "SubtitleFrame.h"

#include <QFontMetrics>
#include <QtTest>

// The subtitle picture and its YUV 4:2:0 frame, on small hand-made pictures.
class TstSubtitleFrame : public QObject
{
    Q_OBJECT
private slots:
    void frame_data();
    void frame();
    void keyOffTheGridStillMatches();
    void renderedPicture();
    void emptyTextGivesEmptyFrame();
};

namespace
{
QImage filled(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_RGB444);
    image.fill(colour);
    return image;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}
} // namespace

void TstSubtitleFrame::frame_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QColor>("key");
    QTest::addColumn<QByteArray>("expected");

    const QColor red(255, 0, 0);
    QTest::newRow("red: Y 77, V 255 before U 84")
        << filled(2, 2, red) << red << bytes({77, 77, 77, 77, 255, 84});
    QTest::newRow("background is zero") << filled(2, 2, Qt::black) << red << QByteArray(6, '\0');
    // Height 3: three luma rows, one chroma row; the last luma row samples
    // itself.
    QTest::newRow("odd height") << filled(2, 3, red) << red << bytes({77, 77, 77, 77, 77, 77, 255, 84});
    // The interface colour: two of its channels have nibbles 9 or more
    // apart, so its unquantised value would match no pixel of the 12-bit
    // picture.
    const QColor cyan(QStringLiteral("#71F4F8"));
    QTest::newRow("#71F4F8 key") << filled(2, 2, cyan) << cyan << bytes({205, 205, 205, 205, 61, 161});
    // One 4-bit step away from the key is another colour.
    QTest::newRow("near miss") << filled(2, 2, QColor(0x77, 0x77, 0x77)) << QColor(0x88, 0x77, 0x77)
                               << QByteArray(6, '\0');
    QTest::newRow("channel 0x0F") << filled(2, 2, QColor(0x0F, 0, 0)) << QColor(0x0F, 0, 0)
                                  << bytes({5, 5, 5, 5, 136, 125});

    // 4 x 2, two blocks: the first has text only at its top-left pixel, the
    // second everywhere but there. Each block follows its top-left pixel.
    QImage blocks = filled(4, 2, Qt::black);
    blocks.setPixelColor(0, 0, red);
    blocks.setPixelColor(3, 0, red);
    blocks.setPixelColor(2, 1, red);
    blocks.setPixelColor(3, 1, red);
    QTest::newRow("2x2 blocks follow their top-left pixel")
        << blocks << red << bytes({77, 77, 0, 0, 77, 77, 0, 0, 255, 84, 0, 0});

    // Checkerboard 4 x 4 with text on even squares: every block's top-left
    // is text, so the whole frame is text; shifted by one pixel, none is.
    QImage board = filled(4, 4, Qt::black);
    QImage shifted = filled(4, 4, Qt::black);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ((x + y) % 2 == 0 ? board : shifted).setPixelColor(x, y, red);
    QByteArray full(16, char(77));
    full += bytes({255, 84, 255, 84, 255, 84, 255, 84});
    QTest::newRow("checkerboard") << board << red << full;
    QTest::newRow("checkerboard shifted") << shifted << red << QByteArray(24, '\0');
}

void TstSubtitleFrame::frame()
{
    QFETCH(QImage, picture);
    QFETCH(QColor, key);
    QFETCH(QByteArray, expected);
    const QByteArray frame = SubtitleFrame::frameYUV420(picture, Qt::black, key);
    QCOMPARE(frame.size(), picture.width() * picture.height() + picture.width() * (picture.height() / 2));
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void TstSubtitleFrame::keyOffTheGridStillMatches()
{
    // Text drawn in a colour the 12-bit picture cannot hold is stored as its
    // nearest 12-bit colour and still found; the values are the key's own.
    const QColor key(0x80, 0x40, 0xC0);
    const QByteArray frame = SubtitleFrame::frameYUV420(filled(2, 2, key), Qt::black, key);
    QCOMPARE(frame.toHex(' '), bytes({98, 98, 98, 98, 150, 185}).toHex(' '));
}

void TstSubtitleFrame::renderedPicture()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(20);
    const QString text = QStringLiteral("Subtitle");
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    const QImage picture = SubtitleFrame::render(text, font, Qt::red, Qt::black, 40);
    QCOMPARE(picture.format(), QImage::Format_RGB444);
    QCOMPARE(picture.width(), advance + advance % 2);
    QCOMPARE(picture.height(), 40);
    const QByteArray frame = SubtitleFrame::frameYUV420(picture, Qt::black, Qt::red);
    QCOMPARE(frame.size(), picture.width() * 40 + picture.width() * 20);
    // Some text pixels, and the corners are background.
    QVERIFY(frame.left(picture.width() * 40).count(char(77)) > 0);
    QCOMPARE(int(frame.at(0)), 0);
    QCOMPARE(int(frame.at(picture.width() * 40 - 1)), 0);
}

void TstSubtitleFrame::emptyTextGivesEmptyFrame()
{
    const QImage picture = SubtitleFrame::render(QString(), QFont(), Qt::red, Qt::black, 40);
    QVERIFY(picture.isNull());
    QVERIFY(SubtitleFrame::frameYUV420(picture, Qt::black, Qt::red).isEmpty());
    QVERIFY(SubtitleFrame::render(QStringLiteral("x"), QFont(), Qt::red, Qt::black, 0).isNull());
}

QTEST_MAIN(TstSubtitleFrame)
#include "tst_subtitleframe.moc"
