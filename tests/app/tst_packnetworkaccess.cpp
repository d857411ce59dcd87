// QML's "pack:" requests: the pack in use from memory first, then the data
// folder's file of that plain name, and an error for anything else, read as
// QML's animated image reads it.

#include "PackNetworkAccess.h"
#include "PackPictures.h"
#include "ProjectFixture.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

// Each case gets a new access object from init, but the temporary folder belongs to the test
// object and is shared by every case.
class TstPackNetworkAccess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // PackPictures is reached through class-level calls, so the pictures init put there are
    // cleared at the end.
    void cleanupTestCase() { PackPictures::clear(); }
    void answers_data();
    void answers();
    void onlyReadsAreServed();
    void animatedPictureReadsFromTheReply();

private:
    // The reply to a GET of that URL, once it has finished.
    std::unique_ptr<QNetworkReply> get(const QString &url);

    QTemporaryDir data;
    std::unique_ptr<PackNetworkAccess> access;
};

void TstPackNetworkAccess::init()
{
    QVERIFY(data.isValid());
    // Folder lookups are made inside data.path().
    access = std::make_unique<PackNetworkAccess>(data.path());
    // The pack holds a real GIF for the image-reader case, both.gif so the pack copy can be seen
    // to win, and a name with a space, '#' and '%'.
    PackPictures::replace({{QStringLiteral("red.gif"), ProjectFixture::gif(Qt::red)},
                           {QStringLiteral("both.gif"), QByteArray("from the pack")},
                           {QString::fromUtf8("背景 #1%.gif"), QByteArray("named oddly")}});
    // both.gif is also in the folder with different bytes, so the reply shows which source
    // answered.
    QVERIFY(ProjectFixture::writeFile(data.path() + QStringLiteral("/both.gif"), "from the folder"));
    QVERIFY(ProjectFixture::writeFile(data.path() + QStringLiteral("/kept.gif"), "kept from a run before"));
    // A file beside the data folder, which no name may reach.
    QVERIFY(ProjectFixture::writeFile(data.path() + QStringLiteral("/../outside.gif"), "outside"));
}

std::unique_ptr<QNetworkReply> TstPackNetworkAccess::get(const QString &url)
{
    // If the reply finished during get, it is returned at once. Otherwise this waits up to 10 s
    // for finished and returns null on timeout, which the callers catch with QVERIFY(reply).
    std::unique_ptr<QNetworkReply> reply(access->get(QNetworkRequest(QUrl(url))));
    if (!reply->isFinished()) {
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        if (!finished.wait(10000))
            return nullptr;
    }
    return reply;
}

void TstPackNetworkAccess::answers_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("bytes");
    // The URL as QML makes it: "pack:" + encodeURIComponent(name).
    QTest::newRow("a picture of the pack") << "pack:both.gif" << QByteArray("from the pack");
    QTest::newRow("the pack lacks it, the folder has it")
        << "pack:kept.gif" << QByteArray("kept from a run before");
    // This is the oddly named picture from init, with %20, %23 and %25 standing for the space, '#'
    // and '%'.
    QTest::newRow("a name of any characters")
        << "pack:%E8%83%8C%E6%99%AF%20%231%25.gif" << QByteArray("named oddly");
    QTest::newRow("neither has it") << "pack:none.gif" << QByteArray();
    QTest::newRow("no name") << "pack:" << QByteArray();
    // %2F and %5C are an encoded slash and backslash. Each of these rows must end in
    // ContentNotFoundError.
    QTest::newRow("a name up the tree") << "pack:..%2Foutside.gif" << QByteArray();
    QTest::newRow("a path") << "pack:../outside.gif" << QByteArray();
    QTest::newRow("a back-slashed path") << "pack:..%5Coutside.gif" << QByteArray();
    QTest::newRow("the folder itself") << "pack:.." << QByteArray();
}

void TstPackNetworkAccess::answers()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, bytes);
    const std::unique_ptr<QNetworkReply> reply = get(url);
    QVERIFY(reply);
    QVERIFY(reply->isFinished());
    if (bytes.isEmpty()) {
        QCOMPARE(reply->error(), QNetworkReply::ContentNotFoundError);
    } else {
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // Content-Length must match the body size exactly.
        QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), qint64(bytes.size()));
    }
    // This runs in both branches, so an error reply must also carry an empty body.
    QCOMPARE(reply->readAll(), bytes);
}

void TstPackNetworkAccess::onlyReadsAreServed()
{
    QBuffer body;
    body.setData("replacement");
    QVERIFY(body.open(QIODevice::ReadOnly));
    // A write request with a body. It must end in an error and leave the pack entry unchanged.
    std::unique_ptr<QNetworkReply> reply(
        access->put(QNetworkRequest(QUrl(QStringLiteral("pack:both.gif"))), &body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(10000));
    QVERIFY(reply->error() != QNetworkReply::NoError);
    QCOMPARE(reply->readAll(), QByteArray());
    QCOMPARE(PackPictures::find(QStringLiteral("both.gif")), QByteArray("from the pack"));
}

void TstPackNetworkAccess::animatedPictureReadsFromTheReply()
{
    // As QML's animated image does: its movie reads the finished reply
    // itself, through an image reader.
    const std::unique_ptr<QNetworkReply> reply = get(QStringLiteral("pack:red.gif"));
    QVERIFY(reply);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // The reader reads straight from the finished reply as its device, with no copy taken first.
    QImageReader reader(reply.get());
    QVERIFY(reader.supportsAnimation());
    QCOMPARE(reader.imageCount(), 1);
    const QImage frame = reader.read();
    // The GIF from ProjectFixture::gif is one red pixel.
    QCOMPARE(frame.size(), QSize(1, 1));
    QCOMPARE(QColor(frame.pixel(0, 0)), QColor(Qt::red));
}

QTEST_GUILESS_MAIN(TstPackNetworkAccess)
#include "tst_packnetworkaccess.moc"
