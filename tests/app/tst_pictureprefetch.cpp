// The login background decoded ahead: the pixels against the toolkit's own
// JPEG reader, the hand-over from the decoding thread, the provider's
// "login:" pictures and the background that start-up picks for a screen.
#include "AppStartup.h"
#include "MyImageProvider.h"
#include "PicturePrefetch.h"

#include <QtTest>

// Decoding, hand-over, provider lookups and background choice are each tested through their public
// calls only.
class TstPicturePrefetch : public QObject
{
    Q_OBJECT
private slots:
    void decodeMatchesToolkitReader_data();
    void decodeMatchesToolkitReader();
    void decodeRefuses_data();
    void decodeRefuses();
    void takeGivesThePictureAsked_data();
    void takeGivesThePictureAsked();
    void destroyedWhileDecoding();
    void providerLoginPictures_data();
    void providerLoginPictures();
    void backgroundForScreen_data();
    void backgroundForScreen();
};

namespace
{
// The toolkit's own reader, converted to RGB32 so its pixels compare directly with decode's
// result.
QImage reference(const QString &path)
{
    QImage picture(path);
    return picture.convertToFormat(QImage::Format_RGB32);
}
} // namespace

void TstPicturePrefetch::decodeMatchesToolkitReader_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("16:9 login background") << QStringLiteral(":/image/img/bk3.jpg");
    QTest::newRow("4:3 login background") << QStringLiteral(":/image/img/bk4_3.jpg");
    QTest::newRow("small picture") << QStringLiteral(":/image/img/block.jpg");
}

// The same path goes to both readers, so any pixel difference shows up in the QImage comparison.
void TstPicturePrefetch::decodeMatchesToolkitReader()
{
    QFETCH(QString, path);
    const QImage expected = reference(path);
    QVERIFY(!expected.isNull());
    const QImage got = PicturePrefetch::decode(path);
    // The format the scene graph uploads without converting, and the very
    // pixels the toolkit's reader gives.
    QCOMPARE(got.format(), QImage::Format_RGB32);
    QCOMPARE(got.size(), expected.size());
    QCOMPARE(got, expected);
}

void TstPicturePrefetch::decodeRefuses_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n not really", 20);
    // An explicit length is given because the literal holds a zero byte, which would otherwise end
    // it early.
    QTest::newRow("JPEG start only") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
}

void TstPicturePrefetch::decodeRefuses()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    // In the "no file" row nothing is written, so the path does not exist.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Both the direct decode and the threaded start and take must give a null image.
    QVERIFY(PicturePrefetch::decode(path).isNull());
    PicturePrefetch prefetch;
    prefetch.start(path);
    QVERIFY(prefetch.take(path).isNull());
}

void TstPicturePrefetch::takeGivesThePictureAsked_data()
{
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("asked");
    QTest::newRow("the picture decoded ahead")
        << QStringLiteral(":/image/img/bk3.jpg") << QStringLiteral(":/image/img/bk3.jpg");
    QTest::newRow("another picture than the one ahead")
        << QStringLiteral(":/image/img/bk3.jpg") << QStringLiteral(":/image/img/bk4_3.jpg");
    QTest::newRow("nothing started") << QString() << QStringLiteral(":/image/img/bk4_3.jpg");
}

void TstPicturePrefetch::takeGivesThePictureAsked()
{
    QFETCH(QString, started);
    QFETCH(QString, asked);
    const QImage expected = reference(asked);
    PicturePrefetch prefetch;
    // With nothing started, take must decode the asked picture on its own.
    if (!started.isEmpty())
        prefetch.start(started);
    // Whether the thread is done or not, the answer is the picture asked
    // for; asked again, it comes again.
    QCOMPARE(prefetch.take(asked), expected);
    QCOMPARE(prefetch.take(asked), expected);
    // Later starts start nothing, and the picture still comes.
    prefetch.start(QStringLiteral(":/image/img/block.jpg"));
    QCOMPARE(prefetch.take(asked), expected);
}

// Each pass destroys the object straight after start, before any take.
void TstPicturePrefetch::destroyedWhileDecoding()
{
    // Never taken: the object waits for its thread before it goes.
    for (int i = 0; i < 20; ++i) {
        PicturePrefetch prefetch;
        prefetch.start(QStringLiteral(":/image/img/bk3.jpg"));
    }
}

void TstPicturePrefetch::providerLoginPictures_data()
{
    QTest::addColumn<QString>("prefetched");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    // "login:" ids name files in :/image/img. A suffix after a slash is ignored, and a name
    // leading to another folder gives a null image.
    QTest::newRow("prefetched background") << QStringLiteral("bk3.jpg") << QStringLiteral("login:bk3.jpg")
                                           << QStringLiteral(":/image/img/bk3.jpg");
    QTest::newRow("background not prefetched")
        << QStringLiteral("bk3.jpg") << QStringLiteral("login:bk4_3.jpg")
        << QStringLiteral(":/image/img/bk4_3.jpg");
    QTest::newRow("nothing prefetched, changing number after the name")
        << QString() << QStringLiteral("login:bk3.jpg/0.25") << QStringLiteral(":/image/img/bk3.jpg");
    QTest::newRow("name reaching another folder")
        << QStringLiteral("bk3.jpg") << QStringLiteral("login:../icon/timeout.png") << QString();
    QTest::newRow("no such picture") << QString() << QStringLiteral("login:nothing.jpg") << QString();
}

void TstPicturePrefetch::providerLoginPictures()
{
    QFETCH(QString, prefetched);
    QFETCH(QString, id);
    QFETCH(QString, expected);
    MyImageProvider provider;
    if (!prefetched.isEmpty())
        provider.prefetchLoginBackground(prefetched);
    // No size pointer and an empty requested size are passed, so the image comes back at its own
    // size.
    const QImage got = provider.requestImage(id, nullptr, QSize());
    if (expected.isEmpty())
        QVERIFY(got.isNull());
    else
        QCOMPARE(got, reference(expected));
}

void TstPicturePrefetch::backgroundForScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("background");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QStringLiteral("bk3.jpg");
    QTest::newRow("3840x2160, the same shape") << QSize(3840, 2160) << QStringLiteral("bk3.jpg");
    // 1366/768 is about 1.779 against 16:9's 1.778, yet it gets bk4_3.jpg. Any tolerance in the
    // shape check is therefore smaller than that gap.
    QTest::newRow("1366x768, nearly 16:9") << QSize(1366, 768) << QStringLiteral("bk4_3.jpg");
    QTest::newRow("1280x1024") << QSize(1280, 1024) << QStringLiteral("bk4_3.jpg");
    // A zero dimension gives the 4:3 background rather than a division by zero.
    QTest::newRow("no screen size") << QSize(0, 0) << QStringLiteral("bk4_3.jpg");
    QTest::newRow("zero height") << QSize(1920, 0) << QStringLiteral("bk4_3.jpg");
}

void TstPicturePrefetch::backgroundForScreen()
{
    QFETCH(QSize, screen);
    QFETCH(QString, background);
    QCOMPARE(AppStartup::loginBackgroundFor(screen), background);
}

QTEST_GUILESS_MAIN(TstPicturePrefetch)
#include "tst_pictureprefetch.moc"
