// The owner of the preview receivers and the level-meter threads, driven by
// the real loader over a project of two plain signals and a relay of two
// camera tiles: three receivers run, the later tile's stays idle. A new
// project's receivers replace the old ones, one that the open-file limit
// cannot serve leaves them running, and the stop at exit leaves none
// running.
#include "FakeLoaderDownload.h"
#include "MyThread.h"
#include "NetnsGuard.h"
#include "PreviewSet.h"
#include "PreviewStore.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"

#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

#include <sys/resource.h>

namespace
{

const QString LocalIp = QStringLiteral("192.0.2.1");

// The receivers of the project below, in signal order, and which of them
// are configured (and so started).
const QStringList Ids{QStringLiteral("192.0.2.10-0"), QStringLiteral("192.0.2.11-0"),
                      QStringLiteral("192.0.2.20-IPC"), QStringLiteral("192.0.2.21-IPC")};
const QList<bool> Started{true, true, true, false};

QByteArray project(int firstPort)
{
    return ProjectFixture::project(QStringLiteral(R"(
TransmitNodes{
  4,192.0.2.20-0,rtsp://a,rtsp://b,192.0.2.30
  4,192.0.2.21-0,rtsp://c,rtsp://d,192.0.2.30
}
InNodes{
  192.0.2.10-0,One,udp://a,udp://b,239.40.0.1:%1
  192.0.2.11-0,Two,udp://c,udp://d,239.40.0.2:%2
  192.0.2.20-IPC,Cam A,udp://e,udp://f,239.40.0.3:%3
  192.0.2.21-IPC,Cam B,udp://g,udp://h,239.40.0.3:%4
}
UI{
  UISize=1920x1080
}
)")
                                       .arg(firstPort)
                                       .arg(firstPort + 1)
                                       .arg(firstPort + 2)
                                       .arg(firstPort + 3));
}

// The loader with the real owner, as the core object wires them.
struct Fixture {
    Fixture() { download.account = FakeLoaderDownload::openAccount(model); }
    ProjectModel model;
    FakeLoaderDownload download;
    PreviewSet set{nullptr, LocalIp};
    ProjectLoader loader{model, download, download, download, set};
};

} // namespace

class TstPreviewSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void reloadReplacesTheReceivers();
    void projectBeyondTheLimitKeepsTheReceivers();
    void stopAtExitLeavesNoneRunning();

private:
    // The receivers run as the project says: the configured ones, not the
    // idle tile.
    static void checkRunning(const Fixture &f);
};

void TstPreviewSet::initTestCase()
{
    NetnsGuard::require();
}

void TstPreviewSet::cleanup()
{
    // The owner stopped and deleted its receivers when it went.
    QTRY_COMPARE(MyThread::runningCount(), 0);
    PreviewStore::clear();
}

void TstPreviewSet::checkRunning(const Fixture &f)
{
    QCOMPARE(f.set.previews().size(), Ids.size());
    for (int i = 0; i < Ids.size(); ++i)
        QVERIFY2(f.set.previews().at(i)->isRunning() == Started.at(i), qPrintable(Ids.at(i)));
    QTRY_COMPARE(MyThread::runningCount(), int(Started.count(true)));
    QCOMPARE(PreviewStore::size(), Ids.size());
    for (int i = 0; i < Ids.size(); ++i)
        QCOMPARE(PreviewStore::at(i)->name, Ids.at(i));
    for (const signal_data &signal : qAsConst(f.model.signalDataList))
        QVERIFY(signal.hasPreview);
}

void TstPreviewSet::reloadReplacesTheReceivers()
{
    Fixture f;
    QCOMPARE(f.loader.loadProject(project(30000)), ProjectLoader::Outcome::ProjectLoaded);
    checkRunning(f);
    QList<QPointer<MyThread>> old;
    for (MyThread *t : f.set.previews())
        old << t;

    QCOMPARE(f.loader.loadProject(project(31000)), ProjectLoader::Outcome::ProjectLoaded);
    // The old receivers were stopped and deleted before the store was
    // emptied; only the new ones run, each with a record of its own.
    for (const QPointer<MyThread> &t : qAsConst(old))
        QVERIFY(t.isNull());
    checkRunning(f);
}

void TstPreviewSet::projectBeyondTheLimitKeepsTheReceivers()
{
    Fixture f;
    QCOMPARE(f.loader.loadProject(project(30000)), ProjectLoader::Outcome::ProjectLoaded);
    checkRunning(f);
    const QList<MyThread *> before = f.set.previews();

    // A soft open-file limit that holds fewer receivers than the project
    // has input signals.
    rlimit usual{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &usual), 0);
    const auto restore = qScopeGuard([&usual] { ::setrlimit(RLIMIT_NOFILE, &usual); });
    rlimit low = usual;
    low.rlim_cur = rlim_t(MyThread::ReservedDescriptors + Ids.size() - 1);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    QCOMPARE(f.set.previewCapacity(), Ids.size() - 1);

    QCOMPARE(f.loader.loadProject(project(31000)), ProjectLoader::Outcome::ProjectRejected);
    QCOMPARE(f.set.previews(), before);
    checkRunning(f);
}

void TstPreviewSet::stopAtExitLeavesNoneRunning()
{
    Fixture f;
    QCOMPARE(f.loader.loadProject(project(30000)), ProjectLoader::Outcome::ProjectLoaded);
    checkRunning(f);
    f.set.stopAll();
    // Stopped, not deleted: the store's records stay for whoever still
    // reads them.
    QCOMPARE(f.set.previews().size(), Ids.size());
    for (MyThread *t : f.set.previews())
        QVERIFY(!t->isRunning());
    QTRY_COMPARE(MyThread::runningCount(), 0);
    QCOMPARE(PreviewStore::size(), Ids.size());
}

QTEST_GUILESS_MAIN(TstPreviewSet)
#include "tst_previewset.moc"
