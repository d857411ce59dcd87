#include "Log.h"

#include <QtTest>

class TstLog : public QObject
{
    Q_OBJECT
private slots:
    void entryText_data();
    void entryText();
};

void TstLog::entryText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("debug") << int(QtDebugMsg) << QStringLiteral("[Debug]\tx\ny");
    QTest::newRow("info") << int(QtInfoMsg) << QStringLiteral("[Info]\tx\ny");
    QTest::newRow("warning") << int(QtWarningMsg) << QStringLiteral("[Warning]\tx\ny");
    QTest::newRow("critical") << int(QtCriticalMsg) << QStringLiteral("[Critical]\tx\ny");
}

void TstLog::entryText()
{
    QFETCH(int, type);
    QFETCH(QString, expected);
    QCOMPARE(logEntryText(QtMsgType(type), QStringLiteral("x\ny")), expected);
}

QTEST_GUILESS_MAIN(TstLog)
#include "tst_log.moc"
