/*
 * Tests the shared store of preview records and the image provider that answers QML's requests
 * from it. Records are appended by name and handed out as pointers that stay valid, and each
 * carries a countdown that starts at 3 and is lowered by countDown(). The provider re-arms that
 * countdown to 3 when, in the GUI thread, it answers an ip: id whose first matching record it is.
 * It answers an ip: id from a record's picture or a scaled default picture, a pic: id from the
 * picture pack or else from the data folder, and any other id with a null image. cleanup() empties
 * the store after every test, so each test starts with none.
 */
#include "MyImageProvider.h"
#include "PackPictures.h"
#include "PreviewStore.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <thread>

Q_DECLARE_METATYPE(QList<int>)

namespace
{
// A picture whose pixels say which size it was made with, so a torn or mixed
// picture shows up as a mismatch.
QColor colourForWidth(int width)
{
    // Each channel keeps the low byte of a different multiple of the width, so the colour can be
    // recomputed from an image's width alone: width 32 gives (160, 96, 160).
    return QColor::fromRgb((width * 37) & 0xff, (width * 91) & 0xff, (width * 13) & 0xff);
}

QImage picture(int width)
{
    // Eight rows of one colour, so a reader that checks the height and one corner pixel sees
    // whether the width and the pixels came from the same store.
    QImage img(width, 8, QImage::Format_RGB32);
    img.fill(colourForWidth(width));
    return img;
}

QString dataDir()
{
    // The folder next to the test executable, where the provider looks for pic: files;
    // initTestCase creates it if absent.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

const QString presentFile = QStringLiteral("tst_previewstore_present.png");
} // namespace

class TstPreviewStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void storeExistsBeforeMain();
    void newRecord();
    void countDown();
    void handlesStayValid();
    void requestImage_data();
    void requestImage();
    void requestFromAnotherThread();
    void defaultPictureAtTheTileSize_data();
    void defaultPictureAtTheTileSize();
    void writerAgainstRequests();
    void packPicturesComeFromMemory();

private:
    QImage defaultPicture;
    QImage filePicture;
};

void TstPreviewStore::initTestCase()
{
    // Sizes expected in defaultPictureAtTheTileSize_data, such as 64 by 36 for a height of 36,
    // hold only for this 640 by 360 picture, so its size is checked first.
    QVERIFY(defaultPicture.load(QStringLiteral(":/image/img/block.jpg")));
    QCOMPARE(defaultPicture.size(), QSize(640, 360));
    QDir().mkpath(dataDir());
    filePicture = QImage(20, 10, QImage::Format_RGB32);
    filePicture.fill(Qt::green);
    QVERIFY(filePicture.save(dataDir() + QLatin1Char('/') + presentFile, "PNG"));
}

void TstPreviewStore::cleanupTestCase()
{
    QFile::remove(dataDir() + QLatin1Char('/') + presentFile);
}

void TstPreviewStore::cleanup()
{
    // Records appended by one test would otherwise still be found by name in the next one.
    PreviewStore::clear();
}

void TstPreviewStore::storeExistsBeforeMain()
{
    // Both globals exist before this test appends anything, and after the cleanups of earlier
    // tests the store holds no records.
    QVERIFY(jpgList != nullptr);
    QVERIFY(jpgMutex != nullptr);
    QCOMPARE(PreviewStore::size(), 0);
    // A second call must not replace the store.
    JpgList *before = jpgList;
    // Calling the setup again must keep the same list, or handles already given out would belong
    // to a store no longer used.
    initSharedGlobals();
    QCOMPARE(jpgList, before);
}

void TstPreviewStore::newRecord()
{
    jpg_data *record = PreviewStore::append(QStringLiteral("192.168.1.12-0"));
    QCOMPARE(record->name, QStringLiteral("192.168.1.12-0"));
    QVERIFY(record->buffer.isEmpty());
    QVERIFY(record->frame.isEmpty());
    QVERIFY(record->image.isNull());
    QCOMPARE(record->seq, -1);
    QCOMPARE(record->countdown(), 3);
}

void TstPreviewStore::countDown()
{
    jpg_data *record = PreviewStore::append(QStringLiteral("a"));
    QList<int> seen;
    for (int i = 0; i < 5; ++i)
        seen << record->countDown();
    // countDown() returns the value before lowering it and stops at 0: three calls take 3 to 0,
    // and later calls return 0 without going negative.
    QCOMPARE(seen, (QList<int>{3, 2, 1, 0, 0}));
    QCOMPARE(record->countdown(), 0);
    // takeForRequest() puts the countdown back to 3 from 0.
    record->takeForRequest();
    QCOMPARE(record->countdown(), 3);
}

void TstPreviewStore::handlesStayValid()
{
    // Appending reallocates the vector of owners, never the records.
    QVector<jpg_data *> handles;
    for (int i = 0; i < 200; ++i)
        handles << PreviewStore::append(QStringLiteral("s%1").arg(i % 150));
    QCOMPARE(PreviewStore::size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(PreviewStore::at(i), handles[i]);
    QCOMPARE(PreviewStore::at(-1), nullptr);
    QCOMPARE(PreviewStore::at(200), nullptr);
    QCOMPARE(PreviewStore::findFirst(QStringLiteral("s7")), handles[7]);
    QCOMPARE(PreviewStore::findAll(QStringLiteral("s7")), (QVector<jpg_data *>{handles[7], handles[157]}));
    QCOMPARE(PreviewStore::findFirst(QStringLiteral("s150")), nullptr);
}

void TstPreviewStore::requestImage_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("pictureOn"); // record that holds a picture, -1 none
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("answer"); // "default", "preview", "file", "null"
    QTest::addColumn<QList<int>>("countdowns");
    QTest::addColumn<QString>("loadLine"); // expected values of line 75, or empty

    // twins holds one name twice, to show which of two records with the same name the provider
    // reads and re-arms.
    const QStringList one{QStringLiteral("192.168.1.12-0")};
    const QStringList twins{QStringLiteral("192.168.1.12-0"), QStringLiteral("192.168.1.12-0")};
    // A known ip: name is answered and its record re-armed to 3 whether or not it holds a picture;
    // without one, the answer is the default picture scaled to the tile.
    QTest::newRow("known, no picture yet") << one << -1 << "ip:192.168.1.12-0/0.123"
                                           << "default" << QList<int>{3} << "";
    QTest::newRow("known, picture") << one << 0 << "ip:192.168.1.12-0/0.123"
                                    << "preview" << QList<int>{3} << "";
    // The id may end at the name, or go on after a slash with any tail, and the answer stays the
    // same.
    QTest::newRow("known, no slash") << one << 0 << "ip:192.168.1.12-0"
                                     << "preview" << QList<int>{3} << "";
    QTest::newRow("known, empty tail") << one << 0 << "ip:192.168.1.12-0/"
                                       << "preview" << QList<int>{3} << "";
    QTest::newRow("unknown") << one << 0 << "ip:unknown/1"
                             << "default" << QList<int>{0} << "";
    QTest::newRow("name is a prefix") << one << 0 << "ip:192.168.1.12/1"
                                      << "default" << QList<int>{0} << "";
    QTest::newRow("empty store") << QStringList() << -1 << "ip:192.168.1.12-0/1"
                                 << "default" << QList<int>{} << "";
    // Only the first record of a name is read. Here it has no picture, so the default comes back
    // although the second record holds one, and only the first is re-armed.
    QTest::newRow("twins, first has none") << twins << 1 << "ip:192.168.1.12-0/2"
                                           << "default" << QList<int>{3, 0} << "";
    QTest::newRow("twins, first has one") << twins << 0 << "ip:192.168.1.12-0/2"
                                          << "preview" << QList<int>{3, 0} << "";
    // For pic: ids the provider logs whether the file was found, with its name quoted; countdowns
    // stay at 0 because no record is involved.
    QTest::newRow("pic missing") << one << 0 << "pic:missing.png/"
                                 << "default" << QList<int>{0} << "false \"missing.png\"";
    QTest::newRow("pic present, no slash")
        << one << -1 << "pic:" + presentFile << "file" << QList<int>{0} << "true \"" + presentFile + "\"";
    QTest::newRow("pic present, tail") << one << -1 << "pic:" + presentFile + "/0.77"
                                       << "file" << QList<int>{0} << "true \"" + presentFile + "\"";
    QTest::newRow("pic empty name") << one << -1 << "pic:/1"
                                    << "default" << QList<int>{0} << "false \"\"";
    // The expected log text doubles the backslash because qDebug quotes and escapes strings.
    QTest::newRow("pic backslash name") << one << -1 << "pic:..\\x.png"
                                        << "default" << QList<int>{0} << "false \"..\\\\x.png\"";
    QTest::newRow("other kind") << one << 0 << "abc:x/1"
                                << "null" << QList<int>{0} << "";
    // A slash before the colon means no known kind, so the answer is a null image, as for an
    // unknown kind or an id without a colon.
    QTest::newRow("kind with a slash") << one << 0 << "ip/x:192.168.1.12-0"
                                       << "null" << QList<int>{0} << "";
    QTest::newRow("no kind") << one << 0 << "192.168.1.12-0"
                             << "null" << QList<int>{0} << "";
}

void TstPreviewStore::requestImage()
{
    QFETCH(QStringList, records);
    QFETCH(int, pictureOn);
    QFETCH(QString, id);
    QFETCH(QString, answer);
    QFETCH(QList<int>, countdowns);
    QFETCH(QString, loadLine);

    QVector<jpg_data *> handles;
    for (const QString &name : records) {
        jpg_data *record = PreviewStore::append(name);
        // Drains each new countdown to 0, so a 3 read after the request can only come from the
        // provider.
        while (record->countDown() > 0) {
        }
        handles << record;
    }
    const QImage preview = picture(32);
    if (pictureOn >= 0)
        handles[pictureOn]->storeImage(preview);

    if (!loadLine.isEmpty()) {
        // The line carries a time of day in the log clock's format, so it is matched by pattern;
        // if the expected line is never written, the test fails.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("^\\[Line: 75 requestImage "
                                                               "\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\] ") +
                                                QRegularExpression::escape(loadLine) + QLatin1Char('$')));
    }
    MyImageProvider provider;
    // A size no answer would have: the check below shows that the provider leaves the size it is
    // given untouched.
    QSize size(-7, -7);
    const QImage got = provider.requestImage(id, &size, QSize(10, 10));
    QCOMPARE(size, QSize(-7, -7));

    // A preview without a picture gets the default one at the tile's size.
    if (answer == QLatin1String("default") && id.startsWith(QLatin1String("ip:")))
        QCOMPARE(got, defaultPicture.scaled(QSize(10, 10), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else if (answer == QLatin1String("default"))
        QCOMPARE(got, defaultPicture);
    else if (answer == QLatin1String("preview"))
        QCOMPARE(got, preview);
    else if (answer == QLatin1String("file"))
        QCOMPARE(got.convertToFormat(QImage::Format_RGB32), filePicture);
    else
        QVERIFY(got.isNull());

    QList<int> after;
    for (jpg_data *record : handles)
        after << record->countdown();
    QCOMPARE(after, countdowns);
}

void TstPreviewStore::requestFromAnotherThread()
{
    jpg_data *record = PreviewStore::append(QStringLiteral("a-0"));
    while (record->countDown() > 0) {
    }
    record->storeImage(picture(16));
    MyImageProvider provider;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("not in the GUI thread: \"a-0\"$")));
    QImage got;
    // A request from a thread other than the GUI thread gets the default picture even when the
    // record holds one, writes a debug line naming the record, and does not re-arm it.
    std::thread other([&] { got = provider.requestImage(QStringLiteral("ip:a-0/1"), nullptr, QSize()); });
    other.join();
    QCOMPARE(got, defaultPicture);
    QCOMPARE(record->countdown(), 0);
}

void TstPreviewStore::defaultPictureAtTheTileSize_data()
{
    // The tile's size as QML asks for it, and the size of the answer for a
    // preview without a picture: never larger than the tile (a wall of 128
    // windows would otherwise hold 128 textures of the whole picture), never
    // larger than the picture itself.
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("answer");
    QTest::newRow("a small tile") << QSize(90, 50) << QSize(90, 50);
    QTest::newRow("a tiny tile") << QSize(1, 1) << QSize(1, 1);
    // Given one side only, the other follows the picture's proportions: a height of 36 gives a
    // width of 640 × 36 / 360 = 64.
    QTest::newRow("height only") << QSize(0, 36) << QSize(64, 36);
    QTest::newRow("width only") << QSize(64, 0) << QSize(64, 36);
    QTest::newRow("no size") << QSize() << QSize(640, 360);
    QTest::newRow("larger than the picture") << QSize(1920, 1080) << QSize(640, 360);
    // Each side is capped at the picture's own size separately, so a wide tile gets an answer 640
    // wide but still 50 high.
    QTest::newRow("wider than the picture") << QSize(1000, 50) << QSize(640, 50);
}

void TstPreviewStore::defaultPictureAtTheTileSize()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, answer);
    PreviewStore::append(QStringLiteral("192.168.1.12-0"));
    MyImageProvider provider;
    for (const QString &id : {QStringLiteral("ip:192.168.1.12-0/0.5"), QStringLiteral("ip:unknown/0.5")}) {
        const QImage got = provider.requestImage(id, nullptr, requested);
        QCOMPARE(got.size(), answer);
        // At the picture's own size the default comes back unscaled; any other answer must equal
        // one smooth scaling to that size.
        QCOMPARE(got, answer == defaultPicture.size()
                          ? defaultPicture
                          : defaultPicture.scaled(answer, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // Scaled once for every tile of that size.
        QCOMPARE(provider.requestImage(id, nullptr, requested).cacheKey(), got.cacheKey());
    }
}

void TstPreviewStore::writerAgainstRequests()
{
    // A receiver-like writer stores pictures and counts down through its own
    // handles while the GUI thread keeps asking the provider, as the 50 ms
    // preview timer does, only much faster.
    const QStringList names{QStringLiteral("10.0.0.1-0"), QStringLiteral("10.0.0.2-0"),
                            QStringLiteral("10.0.0.1-0"), QStringLiteral("10.0.0.3-1")};
    QVector<jpg_data *> handles;
    for (const QString &name : names)
        handles << PreviewStore::append(name);
    MyImageProvider provider;

    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    // The writer cycles widths 1 to 200 over all four records, storing a picture and lowering the
    // countdown for each; a countdown outside 0 to 3 ends the thread early, and the check on
    // writes shows it.
    std::thread writer([&] {
        int width = 1;
        while (!stop.load()) {
            for (jpg_data *record : handles) {
                record->storeImage(picture(width));
                const int before = record->countDown();
                if (before < 0 || before > 3)
                    return;
                // The receiver keeps the frame under way without a lock.
                record->buffer.append(char(width));
                record->seq = width;
            }
            width = width % 200 + 1;
            writes.fetch_add(1);
        }
    });

    int requests = 0;
    int previews = 0;
    QElapsedTimer clock;
    clock.start();
    // Runs for at most 1.5 seconds, and stops sooner only once both 20000 requests and 200 writer
    // rounds have passed, so a slow writer still gets time to race the requests.
    while (clock.elapsed() < 1500 && (requests < 20000 || writes.load() < 200)) {
        for (const QString &name : names) {
            const QImage got =
                provider.requestImage(QStringLiteral("ip:") + name + QStringLiteral("/1"), nullptr, QSize());
            ++requests;
            // Only non-default answers are checked: a picture torn between two stores would have a
            // last pixel whose colour does not match its width.
            if (got == defaultPicture)
                continue;
            ++previews;
            QCOMPARE(got.height(), 8);
            QCOMPARE(got.pixelColor(got.width() - 1, 7), colourForWidth(got.width()));
        }
    }
    stop = true;
    writer.join();

    QVERIFY2(writes.load() > 0, "the writer never ran");
    QVERIFY(previews > 0);
    for (jpg_data *record : handles) {
        const int left = record->countdown();
        // With the provider re-arming and the writer lowering at the same time, no countdown
        // leaves the range 0 to 3.
        QVERIFY(left >= 0 && left <= 3);
    }
    // The provider re-arms only the first record of a name.
    for (jpg_data *record : handles) {
        while (record->countDown() > 0) {
        }
    }
    provider.requestImage(QStringLiteral("ip:10.0.0.1-0/2"), nullptr, QSize());
    QCOMPARE(handles[0]->countdown(), 3);
    QCOMPARE(handles[2]->countdown(), 0);
    qInfo("requests %d, previews %d, writer rounds %d", requests, previews, writes.load());
}

namespace
{
QByteArray encoded(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// The pack in use answers first, whatever the data folder holds: a picture
// it has needs no file, and the file of a name it has is not read; a name it
// lacks is read from the folder.
void TstPreviewStore::packPicturesComeFromMemory()
{
    QImage packed(12, 6, QImage::Format_RGB32);
    packed.fill(Qt::magenta);
    QImage stale(12, 6, QImage::Format_RGB32);
    stale.fill(Qt::blue);
    PackPictures::replace(
        {{QStringLiteral("only_in_memory.png"), encoded(packed)}, {presentFile, encoded(stale)}});
    // Clears the pack however the test ends, since a failed QCOMPARE returns at once and later
    // tests expect pic: ids to be read from the folder.
    const auto restore = qScopeGuard([] { PackPictures::clear(); });
    // The file is absent from the folder, so the magenta answer can only come from the pack.
    QVERIFY(!QFile::exists(dataDir() + QStringLiteral("/only_in_memory.png")));

    MyImageProvider provider;
    QSize size;
    const auto answer = [&](const QString &id) {
        // Converted because a decoded PNG may come in a format other than the RGB32 images it is
        // compared with.
        return provider.requestImage(id, &size, QSize()).convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(answer(QStringLiteral("pic:only_in_memory.png/1")), packed);
    QCOMPARE(answer(QStringLiteral("pic:") + presentFile), stale);
    // Replacing the pack drops presentFile from it, so the folder's green file is read again.
    PackPictures::replace({{QStringLiteral("only_in_memory.png"), encoded(packed)}});
    QCOMPARE(answer(QStringLiteral("pic:") + presentFile), filePicture);
    // Neither the pack's nor the folder's.
    QCOMPARE(provider.requestImage(QStringLiteral("pic:gone.png/"), &size, QSize()), defaultPicture);
}

QTEST_GUILESS_MAIN(TstPreviewStore)
#include "tst_previewstore.moc"
