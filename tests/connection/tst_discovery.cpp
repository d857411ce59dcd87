// Discovery answers and the lock-out rules of the login.
#include "FakeSettingsSave.h"
#include "LoginFlow.h"
#include "LoginGuard.h"
#include "NodeDiscovery.h"
#include "ProjectModel.h"

#include <QtTest>

// Covers answer parsing, the choice of a node from discovery answers, the lock-out arithmetic of
// LoginGuard and how LoginFlow counts refused account checks.
class TstDiscovery : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void choose_data();
    void choose();
    void sameAddressOnce();
    void laterAnswersDoNotResetTheStage();
    void noChoiceOutsideALogin();
    void lockout_data();
    void lockout();
    void countFailure_data();
    void countFailure();
    void successDoesNotResetTheCount();
};

// Each row gives a raw answer and the fields expected from it. The outer braces are dropped. The
// text is split on ';' into name, id and the rest, and that rest is split on ',' into state and
// md5. For example, "{n;7;1,abc,x}" gives id "7", state "1" and md5 "abc", because the digest
// stops at the next comma.
void TstDiscovery::parse_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("md5");
    QTest::newRow("full") << QByteArray("{dec1;7;1,abc123}") << "dec1;7;1,abc123"
                          << "7"
                          << "1"
                          << "abc123";
    QTest::newRow("md5 cut at next comma") << QByteArray("{n;7;1,abc,x}") << "n;7;1,abc,x"
                                           << "7"
                                           << "1"
                                           << "abc";
    QTest::newRow("no md5") << QByteArray("{n;7;1}") << "n;7;1"
                            << "7"
                            << "1"
                            << "";
    QTest::newRow("no state") << QByteArray("{n;7}") << "n;7"
                              << "7"
                              << ""
                              << "";
    // The explicit length 13 keeps the bytes after the embedded zero in the QByteArray, so the row
    // checks that the parser stops there and yields "n;7;1,ab", not that the zero was never there.
    QTest::newRow("zero byte ends the text") << QByteArray("{n;7;1,ab\0cd}", 13) << "n;7;1,ab"
                                             << "7"
                                             << "1"
                                             << "ab";
    QTest::newRow("utf8 name") << QByteArray("{\xe8\x8a\x82;3;1,0}") << QStringLiteral("\u8282;3;1,0") << "3"
                               << "1"
                               << "0";
    // A lone opening brace, or no bytes at all, must give empty fields for every column.
    QTest::newRow("one byte") << QByteArray("{") << ""
                              << ""
                              << ""
                              << "";
    QTest::newRow("empty") << QByteArray() << ""
                           << ""
                           << ""
                           << "";
}

void TstDiscovery::parse()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, text);
    QFETCH(QString, id);
    QFETCH(QString, state);
    QFETCH(QString, md5);
    const DiscoveryAnswer a = DiscoveryAnswer::parse(datagram);
    QCOMPARE(a.text, text);
    QCOMPARE(a.id, id);
    QCOMPARE(a.state, state);
    QCOMPARE(a.md5, md5);
}

// In these rows, id 100 or -1 and state 0 are never chosen. An md5 of "0" or the cached digest
// keeps the stage, and the file then follows the stage: stage 1 asks for config_host.cfg, stage 0
// for pic.dat. Any other digest, including an empty one, drops to stage 0 and adopts that digest.
void TstDiscovery::choose_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("stageBefore");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("stageAfter");
    QTest::addColumn<QString>("md5After");
    // Our cached pack has the digest "ours".
    QTest::newRow("id 100 never chosen") << QByteArray("{n;100;1,other}") << 1 << false << "" << 1 << "ours";
    QTest::newRow("id -1 never chosen") << QByteArray("{n;-1;1,other}") << 1 << false << "" << 1 << "ours";
    QTest::newRow("state 0 never chosen") << QByteArray("{n;7;0,other}") << 1 << false << "" << 1 << "ours";
    QTest::newRow("md5 0 keeps stage 1")
        << QByteArray("{n;7;1,0}") << 1 << true << "config_host.cfg" << 1 << "ours";
    QTest::newRow("md5 0 keeps stage 0") << QByteArray("{n;7;1,0}") << 0 << true << "pic.dat" << 0 << "ours";
    QTest::newRow("same md5 keeps stage")
        << QByteArray("{n;7;1,ours}") << 1 << true << "config_host.cfg" << 1 << "ours";
    QTest::newRow("other md5 fetches the pack")
        << QByteArray("{n;7;1,other}") << 1 << true << "pic.dat" << 0 << "other";
    // An answer without a digest names no pack we hold: the pack is fetched.
    QTest::newRow("no state item is suitable") << QByteArray("{n;7}") << 1 << true << "pic.dat" << 0 << "";
}

namespace
{

// The discovery state of one login: the node context, the file stage and
// the digest of the cached pack ("ours").
struct Discovery {
    explicit Discovery(int stage) : stage(stage) {}

    // Takes one answer from senderIp; returns the file asked for next.
    QString take(const QByteArray &datagram, const char *senderIp, bool mayChoose = true)
    {
        // choose() reads stage and md5 back after take() and expects them changed, so the
        // brace-built argument has to reach these members and not copies of them.
        return NodeDiscovery::take(DiscoveryAnswer::parse(datagram), QString::fromLatin1(senderIp),
                                   {&context, stage, md5}, mayChoose);
    }

    NodeContext context;
    // These read-only aliases are declared after context, so they bind to a context member that is
    // already constructed. The tests then read them as if they were plain fields.
    const QList<node_data> &nodes = context.nodes;
    const int &nodeIndex = context.nodeIndex;
    int stage;
    QString md5 = QStringLiteral("ours");
};

} // namespace

// Every answer records exactly one node, with the sender's address and the parsed id, whether or
// not it is chosen. nodeIndex is 0 only for a chosen node and stays -1 otherwise.
void TstDiscovery::choose()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, stageBefore);
    QFETCH(bool, chosen);
    QFETCH(QString, file);
    QFETCH(int, stageAfter);
    QFETCH(QString, md5After);
    Discovery d(stageBefore);
    QCOMPARE(d.take(answer, "192.168.1.5"), file);
    QCOMPARE(d.nodes.size(), 1);
    QCOMPARE(d.nodes.at(0).ip, QStringLiteral("192.168.1.5"));
    QCOMPARE(d.nodes.at(0).id, DiscoveryAnswer::parse(answer).id);
    QCOMPARE(d.nodeIndex, chosen ? 0 : -1);
    QCOMPARE(d.stage, stageAfter);
    QCOMPARE(d.md5, md5After);
}

// Nodes are keyed by address: a second answer from the same address neither replaces the stored id
// "100" nor makes that node eligible.
void TstDiscovery::sameAddressOnce()
{
    Discovery d(1);
    QCOMPARE(d.take("{n;100;1,0}", "10.0.0.5"), QString());
    // The same address again, now suitable: still one node, and not chosen.
    QCOMPARE(d.take("{n;7;1,0}", "10.0.0.5"), QString());
    QCOMPARE(d.nodes.size(), 1);
    QCOMPARE(d.nodes.at(0).id, QStringLiteral("100"));
    QCOMPARE(d.nodeIndex, -1);
    // Another address is a new node and is chosen.
    QCOMPARE(d.take("{n;7;1,0}", "10.0.0.6"), QStringLiteral("config_host.cfg"));
    QCOMPARE(d.nodes.size(), 2);
    // The new node is appended, so its index is 1.
    QCOMPARE(d.nodeIndex, 1);
}

void TstDiscovery::laterAnswersDoNotResetTheStage()
{
    // A node is chosen and its project file is on the way (stage 1). Other
    // nodes answer later with another pack digest: they are recorded for
    // the wall commands, but the download under way is left alone.
    Discovery d(1);
    QCOMPARE(d.take("{a;7;1,ours}", "10.0.0.5"), QStringLiteral("config_host.cfg"));
    // Once nodeIndex is set, later answers are only recorded. They ask for no file, whatever
    // digest they carry.
    QCOMPARE(d.take("{b;8;1,other}", "10.0.0.6"), QString());
    QCOMPARE(d.take("{a;7;1,other}", "10.0.0.5"), QString());
    QCOMPARE(d.nodes.size(), 2);
    QCOMPARE(d.nodeIndex, 0);
    QCOMPARE(d.stage, 1);
    QCOMPARE(d.md5, QStringLiteral("ours"));
}

void TstDiscovery::noChoiceOutsideALogin()
{
    Discovery d(0);
    // With mayChoose false, the node is recorded, but nothing is chosen and the differing digest
    // is not adopted.
    QCOMPARE(d.take("{a;7;1,other}", "10.0.0.5", false), QString());
    QCOMPARE(d.nodes.size(), 1);
    QCOMPARE(d.nodeIndex, -1);
    QCOMPARE(d.md5, QStringLiteral("ours"));
}

// The rows follow a 600 s lock after five or more failures, with the remaining time equal to 600
// minus ago. For example, 100 s ago gives 500 and 599 s ago gives 1. Four failures lock nothing,
// and a last failure in the future yields 0 rather than more than 600.
void TstDiscovery::lockout_data()
{
    QTest::addColumn<int>("loginfail");
    QTest::addColumn<qint64>("ago"); // now - logintime
    QTest::addColumn<qint64>("remaining");
    QTest::newRow("5 failures 100 s ago") << 5 << qint64(100) << qint64(500);
    QTest::newRow("5 failures just now") << 5 << qint64(0) << qint64(600);
    QTest::newRow("5 failures 599 s ago") << 5 << qint64(599) << qint64(1);
    QTest::newRow("5 failures 600 s ago") << 5 << qint64(600) << qint64(0);
    QTest::newRow("9 failures 10 s ago") << 9 << qint64(10) << qint64(590);
    QTest::newRow("4 failures 10 s ago") << 4 << qint64(10) << qint64(0);
    // The clock was set back: the last failure lies in the future.
    QTest::newRow("5 failures, time in the future") << 5 << qint64(-86400) << qint64(0);
    QTest::newRow("5 failures, 1 s in the future") << 5 << qint64(-1) << qint64(0);
}

void TstDiscovery::lockout()
{
    QFETCH(int, loginfail);
    QFETCH(qint64, ago);
    QFETCH(qint64, remaining);
    // Times beyond 2038 must work as well as today's.
    for (const qint64 now : {qint64(1700000000), qint64(5000000000)})
        QCOMPARE(LoginGuard::remainingLockSeconds(loginfail, now - ago, now), remaining);
}

// A failure within 300 s of the last one adds one to the count. At exactly 300 s, or when the last
// time lies in the future, the count restarts at 1. In every row the stored time becomes now.
void TstDiscovery::countFailure_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<qint64>("ago");
    QTest::addColumn<int>("after");
    QTest::newRow("first") << 0 << qint64(10) << 1;
    QTest::newRow("within 299 s") << 3 << qint64(299) << 4;
    QTest::newRow("300 s restarts") << 3 << qint64(300) << 1;
    QTest::newRow("future restarts") << 4 << qint64(-50) << 1;
    QTest::newRow("fifth") << 4 << qint64(100) << 5;
}

void TstDiscovery::countFailure()
{
    QFETCH(int, before);
    QFETCH(qint64, ago);
    QFETCH(int, after);
    // This value of now is beyond 32-bit seconds, so that the 300 s window is checked in 64-bit
    // arithmetic.
    const qint64 now = 5000000000;
    int fail = before;
    qint64 time = now - ago;
    LoginGuard::countFailure(fail, time, now);
    QCOMPARE(fail, after);
    QCOMPARE(time, now);
}

void TstDiscovery::successDoesNotResetTheCount()
{
    // Four refused account checks, an accepted one, one more refusal: the
    // success leaves the count and its time alone, so the fifth failure
    // locks the operator out.
    ProjectModel model;
    model.userDataList.append({QStringLiteral("op"), QStringLiteral("pw"), {}});
    LoginFlow flow(nullptr, nullptr, &model, nullptr);
    FakeSettingsSave settings;
    flow.account.username = QStringLiteral("op");
    flow.account.password = QStringLiteral("wrong");
    // Each refusal goes through checkAccount, which counts it and saves the settings; the saves
    // column below therefore reads 4.
    for (int i = 0; i < 4; ++i)
        QVERIFY(!flow.checkAccount(settings));
    QCOMPARE(flow.account.loginfail, 4);
    const qint64 failedAt = flow.account.logintime;
    QVERIFY(failedAt > 0);

    flow.account.password = QStringLiteral("pw");
    QVERIFY(flow.checkAccount(settings));
    // The accepted check points currentUser at the matching entry of userDataList.
    QCOMPARE(model.currentUser, &model.userDataList[0]);
    QCOMPARE(flow.account.loginfail, 4);
    QCOMPARE(flow.account.logintime, failedAt);
    // Four saves from the refusals and none added by the success: the accepted check writes
    // nothing back.
    QCOMPARE(settings.saves, 4);

    flow.account.password = QStringLiteral("wrong");
    QVERIFY(!flow.checkAccount(settings));
    QCOMPARE(flow.account.loginfail, 5);
    // Passing logintime as now asks for the lock just after the fifth failure. By the lockout
    // rows, five failures with ago 0 leave 600 s.
    QVERIFY(LoginGuard::remainingLockSeconds(flow.account.loginfail, flow.account.logintime,
                                             flow.account.logintime) > 0);
}

QTEST_GUILESS_MAIN(TstDiscovery)
#include "tst_discovery.moc"
