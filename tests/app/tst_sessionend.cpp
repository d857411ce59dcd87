#include "FakeLoaderMedia.h"
#include "SessionEnd.h"

#include <QtTest>

// What a logout ends: the waiting controls first, then the level meters,
// as a new project ends them (asked to stop, then let go of), each time.
class TstSessionEnd : public QObject
{
    Q_OBJECT
private slots:
    void logoutEndsControlsAndMeters();
};

void TstSessionEnd::logoutEndsControlsAndMeters()
{
    QStringList calls;
    FakeLoaderMedia media(&calls);
    SessionEnd end(media, [&calls] { calls << QStringLiteral("dropControls"); });
    end.logout();
    const QStringList once{QStringLiteral("dropControls"), QStringLiteral("stopMeters"),
                           QStringLiteral("deleteMeters")};
    QCOMPARE(calls, once);
    // A second operator's logout does the same.
    end.logout();
    QCOMPARE(calls, once + once);
}

QTEST_GUILESS_MAIN(TstSessionEnd)
#include "tst_sessionend.moc"
