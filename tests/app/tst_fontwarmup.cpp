// The font database filled on a thread of its own at start-up: the thread
// sees the same fonts as the GUI thread, and the program can end while the
// thread is still at work.
#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QtTest>

class TstFontWarmUp : public QObject
{
    Q_OBJECT
private slots:
    void sameFamiliesAsTheGuiThread();
    void guiThreadUsesTheDatabaseMeanwhile();
    void destroyedAtOnce();
};

void TstFontWarmUp::sameFamiliesAsTheGuiThread()
{
    FontWarmUp warmUp;
    const QStringList found = warmUp.families();
    QVERIFY(!found.isEmpty());
    QCOMPARE(found, QFontDatabase().families());
}

void TstFontWarmUp::guiThreadUsesTheDatabaseMeanwhile()
{
    // The login screen lays out its first texts while the thread may still
    // be filling the database: both go through the database's own lock.
    FontWarmUp warmUp;
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(18);
    QVERIFY(QFontMetrics(font).horizontalAdvance(QStringLiteral("User Name")) > 0);
    QCOMPARE(warmUp.families(), QFontDatabase().families());
}

void TstFontWarmUp::destroyedAtOnce()
{
    // The destructor waits for the thread; nothing is left running.
    for (int i = 0; i < 3; ++i)
        FontWarmUp warmUp;
    QVERIFY(!QFontDatabase().families().isEmpty());
}

QTEST_MAIN(TstFontWarmUp)
#include "tst_fontwarmup.moc"
