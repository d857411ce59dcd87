/*
 * Pushes oversized and malformed input through ProjectLoader, the WidgetParser rect signal,
 * ReplyDispatcher and InputLimits::rectFrom, then checks what each one kept, what it logged and
 * how much memory it took. Each refusedOrCut row is a Feed lambda run on a fresh Run. The message
 * handler installed in initTestCase gathers log lines into g_log, which each row clears first. The
 * row's memory growth is taken by resetting the kernel high-water mark before the feed and reading
 * it back after. The row's check string then picks which assertions on the model, the outcome and
 * the captured signals follow. rectangleNumbersClamped calls the coordinate clamp directly with a
 * table of strings.
 */
#include "FakeLoaderDownload.h"
#include "FakeLoaderMedia.h"
#include "InputLimits.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"
#include "ReplyDispatcher.h"
#include "ReplyParser.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

// Hostile and broken projects, picture packs and window lists, fed through
// the loader, the widget parser and the window path: each must be cut or
// refused with a log line, and take the client's memory no further than a
// fixed bound.
namespace
{

// Filled by capture for the whole table; each row clears it before its feed and searches it after.
QStringList g_log;
// The highest peak of any row, in KiB.
long g_tablePeakKb = 0;

// Replaces the default handler, so messages are stored, not printed. The type and context are
// ignored, and each message is cut to 512 characters, so a row that logs a 10 MB line does not
// inflate the store.
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log.append(message.left(512));
}

// ru_maxrss is in KiB on Linux and is the whole process's peak, which cannot be reset.
long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The peak resident size since the last resetPeak(), from the kernel's
// high-water mark; the process's whole peak where that cannot be reset.
long rowPeakKb()
{
    // A line such as "VmHWM:   12345 kB" becomes "12345" after dropping the 6-character key,
    // trimming and splitting at the space.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    // Used when /proc/self/status cannot be opened or has no VmHWM line.
    return peakKb();
}

// Starts the high-water mark again at the present resident size, so that
// each row's figure is its own and not an earlier row's peak.
void resetPeak()
{
    // Does nothing when the file cannot be opened; the figures then include earlier rows.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Bitwise CRC-32 with the reflected polynomial that PNG uses for its chunk checksums: start at all
// ones, shift one bit at a time, invert at the end.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char ch : bytes) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes value most significant byte first into bytes[at] through bytes[at+3]; the caller keeps
// that range inside bytes.
void putBigEndian(QByteArray &bytes, int at, quint32 value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + k] = char((value >> (24 - 8 * k)) & 0xff);
}

// A small real PNG whose header claims another size (its checksum made to
// match), as a hostile pack would hold.
QByteArray pngClaiming(int width, int height)
{
    QByteArray png = ProjectFixture::png(QStringLiteral("red"));
    // Signature (8), IHDR length (4), "IHDR" (4), width, height.
    putBigEndian(png, 16, quint32(width));
    putBigEndian(png, 20, quint32(height));
    // The IHDR checksum covers the chunk type and its 13 data bytes (17 bytes from offset 12) and
    // sits right after them, at 8+4+4+13 = 29.
    putBigEndian(png, 29, crc32(png.mid(12, 17)));
    return png;
}

QByteArray project(const QString &uiBody, const QString &rest = QString())
{
    // Wraps uiBody in a UI{...} block and appends rest after it, for the top-level blocks a row
    // needs.
    return ProjectFixture::project(QStringLiteral("UI{\n") + uiBody + QStringLiteral("\n}\n") + rest);
}

// What one row leaves to check.
struct Run {
    ProjectModel model;
    FakeLoaderDownload download;
    FakeLoaderMedia media;
    // Declared after model, download and media, so those are constructed before the loader that
    // takes them. The one download object fills three parameters.
    ProjectLoader loader{model, download, download, download, media};
    QTemporaryDir dir;
    // Stays Ignored in rows that never call loadProject, such as the window-list row.
    ProjectLoader::Outcome outcome = ProjectLoader::Outcome::Ignored;
    QStringList loginErrors;
    QList<QVariantMap> rects;
    // Counts ReplyDispatcher::addBlock emissions in the window-list row.
    int blocks = 0;
};

using Feed = std::function<void(Run &)>;

} // namespace

// Lets a std::function serve as a QTest data column.
Q_DECLARE_METATYPE(Feed)

class TestHostileInput : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedOrCut_data();
    void refusedOrCut();
    void rectangleNumbersClamped_data();
    void rectangleNumbersClamped();
};

void TestHostileInput::initTestCase()
{
    // Installed once for the whole table, so each row's log lines land in g_log.
    qInstallMessageHandler(capture);
}

void TestHostileInput::cleanupTestCase()
{
    qInstallMessageHandler(nullptr);
    // Restores the default handler first, so this summary is not swallowed by capture.
    std::fprintf(stderr, "highest peak resident size of any row: %ld KiB\n", g_tablePeakKb);
}

void TestHostileInput::refusedOrCut_data()
{
    QTest::addColumn<Feed>("feed");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QString>("check");

    QTest::newRow("design size 1x1") << Feed([](Run &r) {
        // A 1x1 design size must make the loader refuse the project outright.
        r.outcome =
            r.loader.loadProject(project(QStringLiteral("UISize=1x1\nBkRect{\nPos=0,0,1920x1080\n}")));
    }) << "usable UISize"
                                     << "refused";
    QTest::newRow("design size 9x1080")
        << Feed([](Run &r) { r.outcome = r.loader.loadProject(project(QStringLiteral("UISize=9x1080"))); })
        << "usable UISize"
        << "refused";
    // Each number is at or beyond the int range; the rect must come out clamped to maxCoordinate.
    QTest::newRow("coordinates at the int range") << Feed([](Run &r) {
        r.outcome = r.loader.loadProject(project(QStringLiteral(
            "UISize=1920x1080\nBkRect{\nPos=2147483600,-2147483648,2147483647x99999999999\n}")));
    }) << "out of range"
                                                  << "rects bounded";
    QTest::newRow("10 MB line holding a picture name") << Feed([](Run &r) {
        // The pack is loaded first, so a picture exists that the over-long name could be written
        // for.
        r.loader.loadPicturePack(ProjectFixture::picturePack({ProjectFixture::png(QStringLiteral("red"))}));
        const QString name = QString(10 * 1024 * 1024, QLatin1Char('a')) + QStringLiteral(".png");
        r.outcome =
            r.loader.loadProject(project(QStringLiteral("UISize=1920x1080"),
                                         QStringLiteral("PicFiles{\n") + name + QStringLiteral("|\n}\n")));
    }) << "lines longer than"
                                                       << "no picture written";
    QTest::newRow("signal name of 60000 characters") << Feed([](Run &r) {
        const QString name(60000, QLatin1Char('n'));
        r.outcome =
            r.loader.loadProject(project(QStringLiteral("UISize=1920x1080"),
                                         QStringLiteral("InNodes{\n192.0.2.5-1,") + name +
                                             QStringLiteral(",rtsp://a,rtsp://b,239.0.0.1:5000\n}\n")));
    }) << "characters cut"
                                                     << "names bounded";
    QTest::newRow("picture header of 30000 x 30000") << Feed([](Run &r) {
        // A real, small PNG whose header claims 30000 x 30000, past the logged 8192-pixel limit.
        r.loader.loadPicturePack(ProjectFixture::picturePack({pngClaiming(30000, 30000)}));
        r.outcome = r.loader.loadProject(
            project(QStringLiteral("UISize=1920x1080"), QStringLiteral("PicFiles{\nbig.png|\n}\n")));
    }) << "more than 8192 pixels"
                                                     << "no picture written";
    QTest::newRow("multi-signal of 100 x 100 tiles") << Feed([](Run &r) {
        QString rows;
        // 100 rows of 100 ids make 10,000 tile references in a single multi-signal.
        for (int row = 0; row < 100; ++row) {
            rows += QLatin1Char(',');
            for (int col = 0; col < 100; ++col)
                rows += QStringLiteral("192.0.2.5-1|");
        }
        r.outcome =
            r.loader.loadProject(project(QStringLiteral("UISize=1920x1080"),
                                         QStringLiteral("InNodes{\n192.0.2.5-1,a,u,v,239.0.0.1:5000\n}\n"
                                                        "MultiInNodes{\nbig") +
                                             rows + QStringLiteral("\n}\n")));
    }) << "tiles"
                                                     << "tiles bounded";
    QTest::newRow("pack of 1,000,000 empty records") << Feed([](Run &r) {
        // 4,000,000 zero bytes, read as a pack of empty records.
        r.loader.loadPicturePack(QByteArray(4 * 1000 * 1000, '\0'));
        r.outcome = r.loader.loadProject(project(QStringLiteral("UISize=1920x1080")));
    }) << "pictures cut"
                                                     << "pack bounded";
    QTest::newRow("project of 5,000 pages") << Feed([](Run &r) {
        QString pages;
        for (int i = 0; i < 5000; ++i)
            pages += QStringLiteral("Page{\nID=%1\nName=p%1\nBkRect{\nPos=0,0,10x10\n}\n}\n").arg(i);
        r.outcome = r.loader.loadProject(project(QStringLiteral("UISize=1920x1080\n") + pages));
    }) << "pages cut"
                                            << "pages bounded";
    QTest::newRow("window list of 1000 multi-signal windows") << Feed([](Run &r) {
        NodeContext context;
        // The server asked for the windows: its answer is the one heard.
        context.serverIp = QStringLiteral("192.0.2.7");
        // A window list asks nothing more.
        struct NoFollowUps : WallFollowUps {
            void getWindows(const QString &) override {}
            void getScenesMsg(const QString &) override {}
        } followUps;
        ReplyDispatcher replies(r.model, &context, followUps);
        QObject::connect(&replies, &ReplyDispatcher::addBlock, [&r] { ++r.blocks; });
        // One GetWindows reply holding 1000 windows, each a multi-signal entry with its own
        // suffix.
        QByteArray reply = "{GetWindows;1";
        for (int i = 0; i < 1000; ++i)
            reply += ";192.0.2.5-1,rtsp://a,0,0,1920,1080,0_" + QByteArray::number(i);
        reply += "}";
        // Comes from the same address as context.serverIp, so the dispatcher takes the reply.
        replies.dispatch(reply, QHostAddress(QStringLiteral("192.0.2.7")));
    }) << "dropped"
                                                              << "windows bounded";
}

void TestHostileInput::refusedOrCut()
{
    QFETCH(Feed, feed);
    QFETCH(QString, logged);
    QFETCH(QString, check);

    // Every row costs far less than this; the faults cost gigabytes.
    const long boundKb = 256 * 1024;
    g_log.clear();
    // The peak is reset and read before Run is built, so Run's own allocations count toward the
    // row's growth.
    resetPeak();
    const long before = rowPeakKb();
    Run r;
    // The account is opened from this row's model before any feed runs.
    r.download.account = FakeLoaderDownload::openAccount(r.model);
    QVERIFY(r.dir.isValid());
    // Pictures and project files are written under this row's temporary directory, which the
    // no-picture check lists.
    r.loader.setDataDir(r.dir.path());
    // Both connections are made before feed, so errors and rects emitted during loading are
    // captured.
    QObject::connect(&r.loader, &ProjectLoader::callLoginMsgError,
                     [&r](const QString &m) { r.loginErrors << m; });
    QObject::connect(&r.loader.widgets(), &WidgetParser::callQmlCreateRect,
                     [&r](int, const QVariantMap &m) { r.rects << m; });
    feed(r);
    const long peak = rowPeakKb();
    g_tablePeakKb = std::max(g_tablePeakKb, peak);
    const long grown = peak - before;
    std::fprintf(stderr, "%s: peak memory grew by %ld KiB\n", QTest::currentDataTag(), grown);
    // The bound is 256 MiB of growth in resident peak.
    QVERIFY2(grown < boundKb, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));

    bool found = false;
    // Passes when any captured line contains the row's text as a substring.
    for (const QString &line : qAsConst(g_log))
        found = found || line.contains(logged);
    QVERIFY2(found, qPrintable(QStringLiteral("no log line with \"%1\"").arg(logged)));

    if (check == QLatin1String("refused")) {
        QCOMPARE(r.outcome, ProjectLoader::Outcome::ProjectRejected);
        QCOMPARE(r.loginErrors.size(), 1);
        // QSize's default is (-1, -1), so a refused project leaves uiSize unset.
        QCOMPARE(r.model.uiSize, QSize(-1, -1));
    } else if (check == QLatin1String("rects bounded")) {
        QCOMPARE(r.outcome, ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(r.rects.size(), 1);
        const QRect pos = r.rects.first().value(QStringLiteral("globalPos")).toRect();
        QCOMPARE(pos, QRect(InputLimits::maxCoordinate, -InputLimits::maxCoordinate,
                            InputLimits::maxCoordinate, InputLimits::maxCoordinate));
    } else if (check == QLatin1String("no picture written")) {
        QCOMPARE(r.outcome, ProjectLoader::Outcome::ProjectLoaded);
        QStringList files = QDir(r.dir.path()).entryList(QDir::Files);
        files.sort();
        QStringList own{ProjectLoader::PictureFile, ProjectLoader::ProjectFile};
        own.sort();
        // Only the loader's own two files may exist, so no picture from the pack was written. Both
        // lists are sorted, so order does not matter.
        QCOMPARE(files, own);
    } else if (check == QLatin1String("names bounded")) {
        QCOMPARE(r.outcome, ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(r.model.signalDataList.size(), 1);
        // The name is cut to maxNameLength, and the next field is still read as the URL, so the
        // cut does not shift the fields after it.
        QCOMPARE(r.model.signalDataList.first().name.size(), InputLimits::maxNameLength);
        QCOMPARE(r.model.signalDataList.first().url, QStringLiteral("rtsp://a"));
    } else if (check == QLatin1String("tiles bounded")) {
        QCOMPARE(r.outcome, ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(r.model.multiSignalDataList.size(), 1);
        const multi_signal_data &multi = r.model.multiSignalDataList.first();
        QVERIFY(multi.ip.size() <= InputLimits::maxTilesPerWindow);
        // Rows times columns, not only the list of ids, must stay within the tile limit.
        QVERIFY(multi.row * multi.col <= InputLimits::maxTilesPerWindow);
        QVERIFY(multi.row >= 0);
    } else if (check == QLatin1String("pack bounded")) {
        QCOMPARE(r.outcome, ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(r.model.picDataList.size(), InputLimits::maxPackPictures);
        // The operator is told, not only the log (which is off by default).
        QCOMPARE(r.loginErrors, QStringList{QStringLiteral("Pictures left out after the first 4096")});
    } else if (check == QLatin1String("pages bounded")) {
        QCOMPARE(r.outcome, ProjectLoader::Outcome::ProjectLoaded);
        QCOMPARE(r.model.pageDataList.size(), InputLimits::maxPages);
        // Pages are kept from the front: ids start at 0, so the last one kept is maxPages-1.
        QCOMPARE(r.model.pageDataList.last().id, QString::number(InputLimits::maxPages - 1));
        // Only the pages made have widgets.
        QCOMPARE(r.rects.size(), InputLimits::maxPages);
        QCOMPARE(r.loginErrors, QStringList{QStringLiteral("Pages left out: 4488")});
    } else if (check == QLatin1String("windows bounded")) {
        // What a wall shows of one panel, as the view holds it too.
        QCOMPARE(ReplyParser::maxWindows, 128);
        // Of the 1000 windows sent, exactly maxWindows become blocks.
        QCOMPARE(r.blocks, ReplyParser::maxWindows);
    } else {
        QFAIL("unknown check");
    }
}

void TestHostileInput::rectangleNumbersClamped_data()
{
    QTest::addColumn<QString>("pos");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("beyond");

    // m is the clamp that out-of-range numbers fall back to, with its sign kept.
    const int m = InputLimits::maxCoordinate;
    QTest::newRow("plain") << "10,20,30x40" << QRect(10, 20, 30, 40) << false;
    QTest::newRow("negative place") << "-5,-6,7x8" << QRect(-5, -6, 7, 8) << false;
    // An empty string gives a zero rect and does not raise the out-of-range flag.
    QTest::newRow("empty") << "" << QRect(0, 0, 0, 0) << false;
    QTest::newRow("int maximum") << "2147483647,2147483647,2147483647x2147483647" << QRect(m, m, m, m)
                                 << true;
    QTest::newRow("beyond int") << "99999999999,-99999999999,1x1" << QRect(m, -m, 1, 1) << true;
    // A negative size becomes 0 and raises the flag.
    QTest::newRow("negative size") << "0,0,-100x-1" << QRect(0, 0, 0, 0) << true;
    // Text that is not a number gives zeros and raises the flag.
    QTest::newRow("not numbers") << "a,b,cxd" << QRect(0, 0, 0, 0) << true;
}

void TestHostileInput::rectangleNumbersClamped()
{
    QFETCH(QString, pos);
    QFETCH(QRect, rect);
    QFETCH(bool, beyond);
    bool outOfRange = false;
    // rectFrom reports clamping through the bool pointer, which starts false, as well as returning
    // the rect.
    QCOMPARE(InputLimits::rectFrom(pos, &outOfRange), rect);
    QCOMPARE(outOfRange, beyond);
}

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostileinput.moc"
