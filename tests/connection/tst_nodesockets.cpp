/*
 * A table-driven check of chooseLocalIp, using QHostAddress lists built from text and expecting an
 * empty string when no address qualifies.
 */
#include "NodeSockets.h"

#include <QHostAddress>
#include <QtTest>

// The choice of the local address among the interface addresses; no socket
// is opened.
class TstNodeSockets : public QObject
{
    Q_OBJECT
private slots:
    void chooseLocalIp_data();
    void chooseLocalIp();
};

void TstNodeSockets::chooseLocalIp_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("last qualifying wins")
        << QStringList{QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.7"), QStringLiteral("127.0.0.1")}
        << QStringLiteral("10.0.0.7");
    QTest::newRow("link-local never")
        << QStringList{QStringLiteral("10.1.1.1"), QStringLiteral("169.254.3.4")}
        << QStringLiteral("10.1.1.1");
    QTest::newRow("127.0. anywhere in the text")
        << QStringList{QStringLiteral("10.127.0.5"), QStringLiteral("::1")} << QString();
    QTest::newRow("IPv6 only") << QStringList{QStringLiteral("fe80::1"), QStringLiteral("::1")} << QString();
    QTest::newRow("none") << QStringList{} << QString();
}

void TstNodeSockets::chooseLocalIp()
{
    QFETCH(QStringList, addresses);
    QFETCH(QString, chosen);
    QList<QHostAddress> list;
    for (const QString &a : addresses)
        list << QHostAddress(a);
    QCOMPARE(NodeSockets::chooseLocalIp(list), chosen);
}

QTEST_GUILESS_MAIN(TstNodeSockets)
#include "tst_nodesockets.moc"
