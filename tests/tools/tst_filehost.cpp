#include "FileHostTree.h"
#include "FileHosts.h"
#include "ScopedLogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtTest>

// The file-host records: tree linking, the answers of the hosts, the
// requests and the folder listings the signal tool dialog asks for.
class TstFileHost : public QObject
{
    Q_OBJECT
private slots:
    void linkTree_data();
    void linkTree();
    void findIsPreOrder();
    void requests();
    void discoveryAnswers();
    void treeAnswers_data();
    void treeAnswers();
    void treeOnlyFromKnownHost();
    void treeOnlyWhenAsked();
    void discoveryWindow_data();
    void discoveryWindow();
    void recordsPerAddress();
    void linkingIsLinear_data();
    void linkingIsLinear();
    void oneLinePerAnswer();
    void sizeCheckedBeforeLogging();
    void controlOnlyForListedNodes_data();
    void controlOnlyForListedNodes();
    void folderListing_data();
    void folderListing();
    void hostAddressOfEncoder();
    void notAskedIsDroppedUnread_data();
    void notAskedIsDroppedUnread();
    void floodLinesStayWithinTheBudget();
    void floodCannotLockOutTheProjectHost_data();
    void floodCannotLockOutTheProjectHost();
    void severalHostsOfOneEncoder_data();
    void severalHostsOfOneEncoder();
    void askedMarkExpires();
    void askedHostSendsOnlyATreeBeyondADiscoveryAnswer();
    void projectHostsKeepTheirShareOfTheLog_data();
    void projectHostsKeepTheirShareOfTheLog();
};

namespace
{
// Nodes written as "id:pid" separated by blanks.
QList<host_file_data> flat(const QString &layout)
{
    QList<host_file_data> nodes;
    const QStringList items = layout.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        host_file_data node;
        node.id = item.section(QLatin1Char(':'), 0, 0);
        node.pid = item.section(QLatin1Char(':'), 1, 1);
        node.name = QStringLiteral("n") + node.id;
        nodes.append(node);
    }
    return nodes;
}

// A tree as text: "id(child child) id".
QString shape(const QList<host_file_data> &nodes)
{
    QStringList parts;
    for (const host_file_data &node : nodes)
        parts << (node.children.isEmpty()
                      ? node.id
                      : node.id + QLatin1Char('(') + shape(node.children) + QLatin1Char(')'));
    return parts.join(QLatin1Char(' '));
}

// The clock of the hosts under test: it moves only when a test moves it.
qint64 now = 0;

// The loaded project's encoders, as a test sets them; none unless set.
struct Encoders : FileHostEncoders {
    std::function<bool(const QString &)> of;
    bool isProjectEncoder(const QString &encoder) const override { return of && of(encoder); }
};
Encoders projectEncoders;

FileHosts makeHosts()
{
    now = 1000;
    projectEncoders.of = nullptr;
    return FileHosts(projectEncoders, [] { return now; });
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray discovery(const QString &id, const QString &venc, int code = 0)
{
    return json(QJsonObject{
        {QStringLiteral("response"), QStringLiteral("GetDev")},
        {QStringLiteral("code"), code},
        {QStringLiteral("msg"), QStringLiteral("ok")},
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("dev_id"), id},
                                             {QStringLiteral("dev_name"), QStringLiteral("Host ") + id},
                                             {QStringLiteral("dev_venc"), venc}}}});
}

QJsonObject node(const QJsonValue &id, const QJsonValue &pid, const QString &name, int type)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("pid"), pid},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("area"), QStringLiteral("a")}};
}

QByteArray tree(const QJsonArray &nodes)
{
    return json(QJsonObject{{QStringLiteral("response"), QStringLiteral("GetDevStructureTree")},
                            {QStringLiteral("code"), 0},
                            {QStringLiteral("data"), nodes}});
}

// Adds a host at 192.0.2.30 behind encoder 192.0.2.20: Films (12) holding two
// videos, a picture at the top, a program whose folder is missing.
void addSample(FileHosts &hosts)
{
    hosts.discoveryRequested();
    hosts.handle(QStringLiteral("192.0.2.30"), discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20")));
    hosts.treeRequestTo(QStringLiteral("192.0.2.20-1"));
    hosts.handle(
        QStringLiteral("192.0.2.30"),
        tree(QJsonArray{node(QStringLiteral("21"), QStringLiteral("12"), QStringLiteral("Intro.mp4"), 2),
                        node(QStringLiteral("12"), QStringLiteral("0"), QStringLiteral("Films"), 0),
                        node(QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("Logo.png"), 1),
                        node(QStringLiteral("22"), QStringLiteral("12"), QStringLiteral("Main.mp4"), 2),
                        node(QStringLiteral("9"), QStringLiteral("77"), QStringLiteral("Tool.exe"), 5)}));
}
} // namespace

void TstFileHost::linkTree_data()
{
    QTest::addColumn<QString>("nodes");
    QTest::addColumn<QString>("tree");

    QTest::newRow("parent first") << "1:0 2:1 3:2 4:0"
                                  << "1(2(3)) 4";
    QTest::newRow("child before parent") << "3:2 2:1 1:0 4:0"
                                         << "1(2(3)) 4";
    QTest::newRow("children keep answer order") << "1:0 b:1 a:1 c:1"
                                                << "1(b a c)";
    QTest::newRow("missing parent stays at the top") << "1:0 2:9 3:2"
                                                     << "1 2(3)";
    QTest::newRow("00 is a parent id, not the top") << "5:00 00:0"
                                                    << "00(5)";
    QTest::newRow("00 without such a node") << "5:00"
                                            << "5";
    QTest::newRow("empty pid is looked up") << "7: 1:0"
                                            << "7 1";
    QTest::newRow("numeric ids") << "10:0 100:10 1000:100"
                                 << "10(100(1000))";
    // Regression rows: a node is never linked under itself or its subtree.
    QTest::newRow("self parent") << "1:0 2:2 3:2"
                                 << "1 2(3)";
    QTest::newRow("two-node loop") << "a:b b:a"
                                   << "b(a)";
    QTest::newRow("three-node loop") << "a:c b:a c:b"
                                     << "c(a(b))";
    QTest::newRow("loop beside a sound tree") << "1:0 x:y y:x 2:1"
                                              << "1(2) y(x)";
}

void TstFileHost::linkTree()
{
    QFETCH(QString, nodes);
    QFETCH(QString, tree);
    QList<host_file_data> list = flat(nodes);
    FileHostTree::CallHostFileTree(list);
    QCOMPARE(shape(list), tree);
}

void TstFileHost::findIsPreOrder()
{
    // Two nodes share the id "x": the one met first in a depth-first,
    // pre-order walk is found, a descendant before a later top-level node.
    QList<host_file_data> list = flat(QStringLiteral("1:0 2:1 x:2 y:0"));
    FileHostTree::CallHostFileTree(list);
    host_file_data later;
    later.id = QStringLiteral("x");
    later.name = QStringLiteral("later");
    list.append(later);
    const host_file_data *found = FileHostTree::findHostFileNode(QStringLiteral("x"), list);
    QVERIFY(found);
    QCOMPARE(found->name, QStringLiteral("nx"));
    QVERIFY(!FileHostTree::findHostFileNode(QStringLiteral("nope"), list));

    // A node found through a copy changes the copy only.
    const QList<host_file_data> original = list;
    FileHostTree::findHostFileNode(QStringLiteral("x"), list)->name = QStringLiteral("changed");
    QCOMPARE(FileHostTree::findHostFileNode(QStringLiteral("x"), original)->name, QStringLiteral("nx"));
}

void TstFileHost::requests()
{
    QCOMPARE(FileHosts::discoveryRequest(), QByteArrayLiteral("{\"request\":\"GetDev\"}"));
    QCOMPARE(FileHosts::treeRequest(), QByteArrayLiteral("{\"request\":\"GetDevStructureTree\"}"));
    QCOMPARE(FileHosts::controlCommand(2, QStringLiteral("21"), QStringLiteral("play")),
             QByteArrayLiteral(
                 "{\"data\":{\"act\":\"play\",\"id\":\"21\",\"type\":2},\"request\":\"ControlNode\"}"));
}

void TstFileHost::discoveryAnswers()
{
    FileHosts hosts = makeHosts();
    hosts.discoveryRequested();
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"),
                          discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20"))),
             FileHosts::Outcome::HostAdded);
    // Every login asks again: the same device id from the same address adds
    // nothing. From another address it is another record: a forged id must
    // not make the real host's answer count as known (it used to).
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"),
                          discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20"))),
             FileHosts::Outcome::HostKnown);
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.31"),
                          discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.21"))),
             FileHosts::Outcome::HostAdded);
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.32"),
                          discovery(QStringLiteral("h2"), QStringLiteral("192.0.2.22"))),
             FileHosts::Outcome::HostAdded);
    // Failures and what is not understood change nothing.
    QCOMPARE(
        hosts.handle(QStringLiteral("192.0.2.33"), discovery(QStringLiteral("h3"), QStringLiteral("x"), 5)),
        FileHosts::Outcome::Ignored);
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.33"), QByteArrayLiteral("{\"response\":\"GetDev\",")),
             FileHosts::Outcome::Ignored);
    QCOMPARE(
        hosts.handle(QStringLiteral("192.0.2.33"), QByteArrayLiteral("{\"response\":\"Other\",\"code\":0}")),
        FileHosts::Outcome::Ignored);

    QCOMPARE(hosts.hosts().size(), 3);
    const host_data &first = hosts.hosts().at(0);
    QCOMPARE(first.dev_id, QStringLiteral("h1"));
    QCOMPARE(first.dev_name, QStringLiteral("Host h1"));
    QCOMPARE(first.dev_venc, QStringLiteral("192.0.2.20"));
    QCOMPARE(first.ip, QStringLiteral("192.0.2.30"));
    QVERIFY(first.tree.isEmpty());

    // Any node may answer: the list has a bound.
    FileHosts flood = makeHosts();
    flood.discoveryRequested();
    for (int i = 0; i < FileHosts::maxHosts + 10; ++i)
        flood.handle(QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200 + 1),
                     discovery(QString::number(i), QStringLiteral("203.0.113.%1").arg(i % 200)));
    QCOMPARE(flood.hosts().size(), FileHosts::maxHosts);
    // And so has each encoder's share of it.
    FileHosts oneEncoder = makeHosts();
    oneEncoder.discoveryRequested();
    for (int i = 0; i < FileHosts::maxHosts + 10; ++i)
        oneEncoder.handle(QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200 + 1),
                          discovery(QString::number(i), QStringLiteral("192.0.2.20")));
    QCOMPARE(oneEncoder.hosts().size(), FileHosts::maxHostsPerEncoder);
}

void TstFileHost::treeAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("tree");

    QTest::newRow("ids as texts")
        << tree(QJsonArray{node(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("b"), 1),
                           node(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("a"), 0)})
        << "1(2)";
    // Ids given as JSON numbers read as empty texts: an empty pid is not the
    // top marker, and an empty id is never a parent of anything else.
    QTest::newRow("ids as numbers") << tree(QJsonArray{node(1, 0, QStringLiteral("a"), 0),
                                                       node(QStringLiteral("3"), QStringLiteral("0"),
                                                            QStringLiteral("c"), 0)})
                                    << " 3";
    QTest::newRow("empty list") << tree(QJsonArray()) << "";
    QTest::newRow("not a list") << json(QJsonObject{
                                       {QStringLiteral("response"), QStringLiteral("GetDevStructureTree")},
                                       {QStringLiteral("data"), QStringLiteral("x")}})
                                << "";
}

void TstFileHost::treeAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, tree);
    FileHosts hosts = makeHosts();
    hosts.discoveryRequested();
    hosts.handle(QStringLiteral("192.0.2.30"), discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20")));
    QCOMPARE(hosts.treeRequestTo(QStringLiteral("192.0.2.20")), QStringLiteral("192.0.2.30"));
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"), answer), FileHosts::Outcome::TreeStored);
    QCOMPARE(shape(hosts.hosts().at(0).tree), tree);
}

void TstFileHost::treeOnlyFromKnownHost()
{
    FileHosts hosts = makeHosts();
    addSample(hosts);
    const QString before = shape(hosts.hosts().at(0).tree);
    QCOMPARE(hosts.handle(
                 QStringLiteral("192.0.2.99"),
                 tree(QJsonArray{node(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("x"), 0)})),
             FileHosts::Outcome::Ignored);
    QCOMPARE(shape(hosts.hosts().at(0).tree), before);

    // A new answer from the host replaces its tree.
    hosts.treeRequestTo(QStringLiteral("192.0.2.20"));
    QCOMPARE(hosts.handle(
                 QStringLiteral("192.0.2.30"),
                 tree(QJsonArray{node(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("x"), 0)})),
             FileHosts::Outcome::TreeStored);
    QCOMPARE(shape(hosts.hosts().at(0).tree), QStringLiteral("1"));

    // A tree beyond the node limit is dropped whole.
    QJsonArray huge;
    for (int i = 0; i <= FileHosts::maxNodes; ++i)
        huge.append(node(QString::number(i + 1), QStringLiteral("0"), QStringLiteral("n"), 1));
    hosts.treeRequestTo(QStringLiteral("192.0.2.20"));
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"), tree(huge)), FileHosts::Outcome::Ignored);
    QCOMPARE(shape(hosts.hosts().at(0).tree), QStringLiteral("1"));
}

void TstFileHost::folderListing_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("listing");

    QTest::newRow("top: /: first, then roots and orphans in order")
        << "192.0.2.20-1"
        << "0"
        << "0|/:|0|0, 12|Films|0|0, 5|Logo.png|0|1, 9|Tool.exe|77|5";
    QTest::newRow("folder 12: itself with a colon, then its children")
        << "192.0.2.20-2"
        << "12"
        << "12|Films:|0|0, 21|Intro.mp4|12|2, 22|Main.mp4|12|2";
    QTest::newRow("a file lists itself alone") << "192.0.2.20"
                                               << "5"
                                               << "5|Logo.png:|0|1";
    QTest::newRow("unknown folder") << "192.0.2.20-1"
                                    << "404"
                                    << "";
    QTest::newRow("encoder without a host") << "192.0.2.21-1"
                                            << "0"
                                            << "";
}

void TstFileHost::folderListing()
{
    QFETCH(QString, signal);
    QFETCH(QString, pid);
    QFETCH(QString, listing);
    FileHosts hosts = makeHosts();
    addSample(hosts);
    QStringList rows;
    const QJsonArray array = hosts.folder(signal, pid);
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        QCOMPARE(o.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("pid"),
                                        QStringLiteral("type")}));
        QVERIFY(o.value(QStringLiteral("type")).isDouble());
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("name")).toString(),
                         o.value(QStringLiteral("pid")).toString())
                    .arg(o.value(QStringLiteral("type")).toInt());
    }
    QCOMPARE(rows.join(QStringLiteral(", ")), listing);
}

void TstFileHost::hostAddressOfEncoder()
{
    FileHosts hosts = makeHosts();
    addSample(hosts);
    hosts.handle(QStringLiteral("192.0.2.31"), discovery(QStringLiteral("h2"), QStringLiteral("192.0.2.20")));
    // The first host of the encoder, whatever the channel.
    QCOMPARE(hosts.hostIpOf(QStringLiteral("192.0.2.20-3")), QStringLiteral("192.0.2.30"));
    QCOMPARE(hosts.hostIpOf(QStringLiteral("192.0.2.20")), QStringLiteral("192.0.2.30"));
    QCOMPARE(hosts.hostIpOf(QStringLiteral("192.0.2.2-1")), QString());
}

namespace
{
QStringList *captured = nullptr;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (captured)
        captured->append(message);
}

// Collects every diagnostic line while it lives.
struct LogCapture {
    QStringList lines;
    QtMessageHandler previous;
    LogCapture() : previous(qInstallMessageHandler(capture)) { captured = &lines; }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        captured = nullptr;
    }
};

// n nodes "1" .. "n", node k under node k - 1: parent first or leaf first.
QJsonArray chain(int n, bool leafFirst)
{
    QJsonArray nodes;
    for (int i = 1; i <= n; ++i) {
        const int k = leafFirst ? n + 1 - i : i;
        nodes.append(node(QString::number(k), QString::number(k - 1), QStringLiteral("n"), 0));
    }
    return nodes;
}

// Nodes and depth of a tree, without recursion.
std::pair<int, int> sizeAndDepth(const QList<host_file_data> &tops)
{
    int count = 0;
    int deepest = 0;
    QVector<std::pair<const host_file_data *, int>> stack;
    for (const host_file_data &top : tops)
        stack.append({&top, 1});
    while (!stack.isEmpty()) {
        const auto [n, depth] = stack.takeLast();
        ++count;
        deepest = qMax(deepest, depth);
        for (const host_file_data &child : n->children)
            stack.append({&child, depth + 1});
    }
    return {count, deepest};
}
} // namespace

void TstFileHost::treeOnlyWhenAsked()
{
    const QByteArray answer =
        tree(QJsonArray{node(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("x"), 0)});
    FileHosts hosts = makeHosts();
    hosts.discoveryRequested();
    hosts.handle(QStringLiteral("192.0.2.30"), discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20")));
    // Discovered, but nobody asked for its tree.
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"), answer), FileHosts::Outcome::Ignored);
    QVERIFY(hosts.hosts().at(0).tree.isEmpty());
    // Asked: one answer is taken, a second one is not.
    QCOMPARE(hosts.treeRequestTo(QStringLiteral("192.0.2.20-1")), QStringLiteral("192.0.2.30"));
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.31"), answer), FileHosts::Outcome::Ignored);
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"), answer), FileHosts::Outcome::TreeStored);
    QCOMPARE(hosts.handle(
                 QStringLiteral("192.0.2.30"),
                 tree(QJsonArray{node(QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("y"), 0)})),
             FileHosts::Outcome::Ignored);
    QCOMPARE(shape(hosts.hosts().at(0).tree), QStringLiteral("1"));
    // An encoder without a host: nobody is asked.
    QCOMPARE(hosts.treeRequestTo(QStringLiteral("192.0.2.21-1")), QString());
}

void TstFileHost::discoveryWindow_data()
{
    QTest::addColumn<bool>("requested");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<bool>("taken");

    QTest::newRow("no discovery request yet") << false << qint64(0) << false;
    QTest::newRow("at once") << true << qint64(0) << true;
    QTest::newRow("at the end of the window") << true << FileHosts::discoveryWindowMsecs << true;
    QTest::newRow("after the window") << true << FileHosts::discoveryWindowMsecs + 1 << false;
}

void TstFileHost::discoveryWindow()
{
    QFETCH(bool, requested);
    QFETCH(qint64, after);
    QFETCH(bool, taken);
    FileHosts hosts = makeHosts();
    if (requested)
        hosts.discoveryRequested();
    now += after;
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"),
                          discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20"))),
             taken ? FileHosts::Outcome::HostAdded : FileHosts::Outcome::Ignored);
    QCOMPARE(hosts.hosts().size(), taken ? 1 : 0);
    // The next discovery opens the window again and makes the list anew:
    // the host answering again is listed once.
    hosts.discoveryRequested();
    for (FileHosts::Outcome outcome : {FileHosts::Outcome::HostAdded, FileHosts::Outcome::HostKnown})
        QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"),
                              discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20"))),
                 outcome);
    QCOMPARE(hosts.hosts().size(), 1);
}

void TstFileHost::recordsPerAddress()
{
    // One address answering with ever new device ids keeps a few records,
    // and its tree is built once for all of them.
    FileHosts hosts = makeHosts();
    hosts.discoveryRequested();
    for (int i = 0; i < 50; ++i)
        hosts.handle(QStringLiteral("192.0.2.66"),
                     discovery(QString::number(i), QStringLiteral("192.0.2.20")));
    QCOMPARE(hosts.hosts().size(), FileHosts::maxHostsPerAddress);
    // Others still get in.
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.67"),
                          discovery(QStringLiteral("other"), QStringLiteral("192.0.2.21"))),
             FileHosts::Outcome::HostAdded);

    hosts.treeRequestTo(QStringLiteral("192.0.2.20"));
    LogCapture log;
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.66"), tree(chain(300, true))),
             FileHosts::Outcome::TreeStored);
    // The datagram's line and the tree's line, not a tree per record.
    QCOMPARE(log.lines.size(), 2);
    for (int i = 0; i < FileHosts::maxHostsPerAddress; ++i)
        QCOMPARE(sizeAndDepth(hosts.hosts().at(i).tree), std::make_pair(300, 300));
    QVERIFY(hosts.hosts().last().tree.isEmpty());
}

void TstFileHost::linkingIsLinear_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("nodes");
    QTest::addColumn<int>("tops");
    QTest::addColumn<int>("depth");

    const int n = FileHosts::maxNodes;
    QTest::newRow("chain, leaf first") << "chain leaf" << n << 1 << n;
    QTest::newRow("chain, parent first") << "chain parent" << n << 1 << n;
    QTest::newRow("one folder of everything") << "star" << n << 1 << 2;
    QTest::newRow("one loop through every node") << "ring" << n << 1 << n;
    QTest::newRow("every parent missing") << "orphans" << n << n << 1;
    QTest::newRow("binary tree, shuffled") << "shuffled" << n << 1 << 13;
}

// The linking makes a few steps per node, whatever the order and depth:
// a chain of the largest tree a host may send, listed leaf first, took a
// walk of the whole list for every node before.
void TstFileHost::linkingIsLinear()
{
    QFETCH(QString, layout);
    QFETCH(int, nodes);
    QFETCH(int, tops);
    QFETCH(int, depth);

    QList<host_file_data> list;
    auto add = [&](int id, int pid) {
        host_file_data node;
        node.id = QString::number(id);
        node.pid = QString::number(pid);
        list.append(node);
    };
    if (layout == QLatin1String("chain leaf")) {
        for (int k = nodes; k >= 1; --k)
            add(k, k - 1);
    } else if (layout == QLatin1String("chain parent")) {
        for (int k = 1; k <= nodes; ++k)
            add(k, k - 1);
    } else if (layout == QLatin1String("star")) {
        for (int k = 2; k <= nodes; ++k)
            add(k, 1);
        add(1, 0);
    } else if (layout == QLatin1String("ring")) {
        for (int k = 1; k <= nodes; ++k)
            add(k, k == nodes ? 1 : k + 1);
    } else if (layout == QLatin1String("orphans")) {
        for (int k = 1; k <= nodes; ++k)
            add(k, nodes + k);
    } else {
        // Heap numbering: node k under node k / 2, in a fixed scrambled
        // order (a multiplier prime to the count walks every index once).
        for (int i = 0; i < nodes; ++i) {
            const int k = int((qint64(i) * 2654435761LL) % nodes) + 1;
            add(k, k / 2);
        }
    }
    const FileHostTree::Linked linked = FileHostTree::CallHostFileTree(list);
    QCOMPARE(list.size(), tops);
    QCOMPARE(sizeAndDepth(list), std::make_pair(nodes, depth));
    QVERIFY2(linked.steps <= 8 * qint64(nodes), qPrintable(QString::number(linked.steps)));
}

void TstFileHost::oneLinePerAnswer()
{
    // A chain of 1,000 nodes, leaf first, with a node of a missing parent
    // and a loop: one line for the datagram and one for the tree.
    QJsonArray nodes = chain(1000, true);
    nodes.append(node(QStringLiteral("x"), QStringLiteral("gone"), QStringLiteral("lost"), 1));
    nodes.append(node(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), 0));
    nodes.append(node(QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), 0));
    FileHosts hosts = makeHosts();
    hosts.discoveryRequested();
    hosts.handle(QStringLiteral("192.0.2.30"), discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20")));
    hosts.treeRequestTo(QStringLiteral("192.0.2.20"));
    LogCapture log;
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"), tree(nodes)), FileHosts::Outcome::TreeStored);
    QCOMPARE(log.lines.size(), 2);
    QVERIFY2(log.lines.at(1).contains(
                 QStringLiteral("1003 nodes, 3 at the top, 1 without their parent, 1 in a loop")),
             qPrintable(log.lines.at(1)));
    QCOMPARE(shape(hosts.hosts().at(0).tree).count(QLatin1Char('(')), 1000);
}

void TstFileHost::sizeCheckedBeforeLogging()
{
    FileHosts hosts = makeHosts();
    const QByteArray big(FileHosts::maxDatagram + 1, 'x');
    LogCapture log;
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"), big), FileHosts::Outcome::Ignored);
    QCOMPARE(log.lines.size(), 1);
    QVERIFY2(log.lines.at(0).size() < 200, qPrintable(log.lines.at(0).left(200)));
}

void TstFileHost::controlOnlyForListedNodes_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("sent");

    QTest::newRow("a video the host listed") << "21"
                                             << "192.0.2.30" << true;
    QTest::newRow("a node whose folder is missing") << "9"
                                                    << "192.0.2.30" << true;
    // The dialog's placeholder entry and the "/:" entry are no host's.
    QTest::newRow("placeholder, id 0") << "0"
                                       << "192.0.2.30" << false;
    QTest::newRow("unknown id") << "404"
                                << "192.0.2.30" << false;
    QTest::newRow("listed by another host") << "21"
                                            << "192.0.2.31" << false;
    QTest::newRow("no host address") << "21" << QString() << false;
}

void TstFileHost::controlOnlyForListedNodes()
{
    QFETCH(QString, id);
    QFETCH(QString, ip);
    QFETCH(bool, sent);
    FileHosts hosts = makeHosts();
    addSample(hosts);
    hosts.handle(QStringLiteral("192.0.2.31"), discovery(QStringLiteral("h2"), QStringLiteral("192.0.2.21")));
    const QByteArray command = hosts.controlCommandFor(2, id, QStringLiteral("play"), ip);
    QCOMPARE(command, sent ? FileHosts::controlCommand(2, id, QStringLiteral("play")) : QByteArray());
}

namespace
{
// A tree answer of about `bytes` bytes whose nodes are named `marker`.
QByteArray bigTree(int bytes, const QString &marker)
{
    QJsonArray nodes;
    QByteArray answer;
    for (int i = 1; answer.size() < bytes; i += 64) {
        for (int k = i; k < i + 64; ++k)
            nodes.append(node(QString::number(k), QStringLiteral("0"), marker, 1));
        answer = tree(nodes);
    }
    return answer;
}
} // namespace

void TstFileHost::notAskedIsDroppedUnread_data()
{
    QTest::addColumn<bool>("windowOpen");
    QTest::addColumn<int>("bytes");
    QTest::newRow("tree of under 4 KB, no discovery under way") << false << 3000;
    QTest::newRow("64 KB tree, no discovery under way") << false << 64000;
    // In the window only what is small enough for a discovery answer is read.
    QTest::newRow("64 KB tree during a discovery") << true << 64000;
}

// Regression: a tree from a host that was never asked was parsed before
// the check, and each one logged cut at 2,048 characters: 61,681 of them
// filled the day's log in 24 s.
void TstFileHost::notAskedIsDroppedUnread()
{
    QFETCH(bool, windowOpen);
    QFETCH(int, bytes);
    FileHosts hosts = makeHosts();
    hosts.discoveryRequested();
    hosts.handle(QStringLiteral("192.0.2.30"), discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20")));
    if (!windowOpen)
        now += FileHosts::discoveryWindowMsecs + 1;
    const QByteArray answer = bigTree(bytes, QStringLiteral("Forged"));
    const qint64 parsedBefore = hosts.bytesParsed();
    const int flood = 3000;
    {
        ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
        for (int i = 0; i < flood; ++i)
            QCOMPARE(hosts.handle(QStringLiteral("192.0.2.66"), answer), FileHosts::Outcome::Ignored);
        QCOMPARE(hosts.bytesParsed(), parsedBefore);
        // One line says that the sender's datagrams are dropped; no text.
        QCOMPARE(log.count(), 1);
        QVERIFY(log.with(QStringLiteral("Forged")).isEmpty());
        // The count per sender, once the interval is over.
        now += LogBudget::Limits().reportMsecs;
        hosts.handle(QStringLiteral("192.0.2.66"), answer);
        const QStringList counted =
            log.with(QStringLiteral("\"192.0.2.66\" %1 datagrams dropped").arg(flood));
        QVERIFY2(counted.size() == 1, qPrintable(log.with(QStringLiteral("192.0.2.66")).join('\n')));
    }
    // The host that was asked still gets its tree in.
    now = 1000 + (windowOpen ? 0 : FileHosts::discoveryWindowMsecs + 1);
    QCOMPARE(hosts.treeRequestTo(QStringLiteral("192.0.2.20-1")), QStringLiteral("192.0.2.30"));
    QCOMPARE(hosts.handle(QStringLiteral("192.0.2.30"), answer), FileHosts::Outcome::TreeStored);
    QCOMPARE(hosts.bytesParsed(), parsedBefore + answer.size());
}

// Regression: answers that are read (inside a discovery, or the asked
// host's) each wrote their lines whatever the rate: the lines of one
// socket's traffic are bounded, with a frozen clock and with one that moves.
void TstFileHost::floodLinesStayWithinTheBudget()
{
    const LogBudget::Limits limits;
    FileHosts hosts = makeHosts();
    hosts.discoveryRequested();
    // A known host answering again and again, each answer different.
    auto answer = [](int i) {
        QByteArray text = discovery(QStringLiteral("h1"), QStringLiteral("192.0.2.20"));
        return text.replace("\"ok\"", "\"" + QByteArray::number(i) + QByteArray(1500, 'p') + "\"");
    };
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    for (int i = 0; i < 20000; ++i)
        QVERIFY(hosts.handle(QStringLiteral("192.0.2.30"), answer(i)) != FileHosts::Outcome::Ignored);
    QVERIFY2(log.chars() <= limits.burstBytes, qPrintable(QString::number(log.chars())));
    QVERIFY(hosts.logBudget().linesLeftOut() > 0);
    // A minute of it at one answer a millisecond writes the steady rate,
    // and the counts.
    const qint64 before = log.chars();
    for (int i = 0; i < 60000; ++i) {
        if (++now % FileHosts::discoveryWindowMsecs == 0)
            hosts.discoveryRequested();
        hosts.handle(QStringLiteral("192.0.2.30"), answer(i));
    }
    const qint64 reports = (limits.namedSenders + 1) * 200;
    QVERIFY2(log.chars() - before <= 60 * limits.bytesPerSecond + reports,
             qPrintable(QString::number(log.chars() - before)));
    QVERIFY(!log.with(QStringLiteral("lines not logged")).isEmpty());
}

void TstFileHost::floodCannotLockOutTheProjectHost_data()
{
    QTest::addColumn<QString>("flood");
    QTest::addColumn<bool>("projectKnown");
    QTest::newRow("256 answers from 64 addresses") << "addresses" << true;
    QTest::newRow("four answers from the host's own address") << "own address" << true;
    QTest::newRow("before the project loads") << "addresses" << false;
    QTest::newRow("at the discovery before") << "discovery before" << false;
}

// Regression: 256 answers from 64 addresses in one discovery window filled
// the list for the whole run; the host of the project's encoder, answering
// last, was refused then and at the next login. And each opening of the
// signal tool wrote a line for every record before the host's, past the
// host socket's log budget.
void TstFileHost::floodCannotLockOutTheProjectHost()
{
    QFETCH(QString, flood);
    QFETCH(bool, projectKnown);
    const QString encoder = QStringLiteral("192.0.2.20");
    const QString realIp = QStringLiteral("192.0.2.30");
    bool loaded = projectKnown;
    FileHosts hosts = makeHosts();
    projectEncoders.of = [&](const QString &venc) { return loaded && venc == encoder; };
    hosts.discoveryRequested();
    auto forge = [&](int count, const QString &ip) {
        for (int i = 0; i < count; ++i)
            hosts.handle(
                ip.isEmpty() ? QStringLiteral("198.51.100.%1").arg(i % 64) : ip,
                discovery(QStringLiteral("f%1").arg(i), QStringLiteral("203.0.113.%1").arg(i % 200)));
    };
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    if (flood == QLatin1String("own address")) {
        forge(FileHosts::maxHostsPerAddress, realIp);
        forge(300, QString());
    } else {
        forge(350, QString());
    }
    QCOMPARE(hosts.hosts().size(), FileHosts::maxHosts);
    if (flood == QLatin1String("discovery before")) {
        // The next login's discovery: the flood is over.
        now += 60000;
        hosts.discoveryRequested();
    }
    hosts.handle(realIp, discovery(QStringLiteral("real"), encoder));
    if (!projectKnown && flood != QLatin1String("discovery before")) {
        QCOMPARE(hosts.hostIpOf(encoder + QStringLiteral("-1")), QString());
        loaded = true;
        hosts.projectChanged();
    }
    // The operator opens the signal tool again and again: each search
    // walks the forged records before the host.
    for (int i = 0; i < 20; ++i)
        hosts.treeRequestTo(encoder + QStringLiteral("-1"));
    // The answers' lines and the searches' stay within the host socket's
    // budget; the refusals are counted, not written one by one.
    const LogBudget::Limits limits;
    QVERIFY2(log.chars() <= limits.burstBytes, qPrintable(QString::number(log.chars())));
    QVERIFY(log.with(QStringLiteral("host list full")).size() <= 64);
    QCOMPARE(hosts.hostIpOf(encoder + QStringLiteral("-1")), realIp);
    QCOMPARE(hosts.treeRequestTo(encoder + QStringLiteral("-1")), realIp);
    QVERIFY(hosts.hosts().size() <= FileHosts::maxHosts);
}

void TstFileHost::severalHostsOfOneEncoder_data()
{
    QTest::addColumn<QString>("realIp");
    QTest::addColumn<int>("forgedAddresses");
    QTest::addColumn<int>("perAddress");
    QTest::addColumn<bool>("forgedOfOtherEncoder");
    // The encoder is 192.0.2.20. The host at the encoder's own address is
    // the project's: it is asked at once, whatever answered before it.
    QTest::newRow("200 forged answers from 50 addresses, host at the encoder")
        << QStringLiteral("192.0.2.20") << 50 << 4 << false;
    // Another project encoder's forged hosts cannot fill the list.
    QTest::newRow("280 forged hosts of another project encoder")
        << QStringLiteral("192.0.2.20") << 70 << 4 << true;
    QTest::newRow("280 forged hosts of another project encoder, host elsewhere")
        << QStringLiteral("192.0.2.30") << 70 << 4 << true;
    // A host at another address than its encoder is found by asking the
    // hosts of the encoder in turn: the one whose tree answers is kept.
    QTest::newRow("forged hosts first, host elsewhere") << QStringLiteral("192.0.2.30") << 5 << 1 << false;
}

// Regression: the tree request went to the first record naming the encoder
// (the forger's, whose tree the tool then showed); 70 addresses naming
// another project encoder filled the list and refused the real host.
void TstFileHost::severalHostsOfOneEncoder()
{
    QFETCH(QString, realIp);
    QFETCH(int, forgedAddresses);
    QFETCH(int, perAddress);
    QFETCH(bool, forgedOfOtherEncoder);
    const QString encoder = QStringLiteral("192.0.2.20");
    const QString other = QStringLiteral("192.0.2.21");
    const QString signal = encoder + QStringLiteral("-1");
    FileHosts hosts = makeHosts();
    projectEncoders.of = [&](const QString &venc) { return venc == encoder || venc == other; };
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    hosts.discoveryRequested();
    QSet<QString> forgers;
    for (int a = 0; a < forgedAddresses; ++a) {
        const QString ip = QStringLiteral("198.51.100.%1").arg(a + 1);
        forgers.insert(ip);
        for (int i = 0; i < perAddress; ++i)
            hosts.handle(ip, discovery(QStringLiteral("forged%1-%2").arg(a).arg(i),
                                       forgedOfOtherEncoder ? other : encoder));
    }
    QCOMPARE(hosts.handle(realIp, discovery(QStringLiteral("real"), encoder)), FileHosts::Outcome::HostAdded);
    const QByteArray realTree =
        tree(QJsonArray{node(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Clips"), 0)});
    // The tool opens until the host answers; each time the host asked last
    // has had its time to answer.
    QStringList askedIps;
    for (int turn = 0; turn <= forgedAddresses; ++turn) {
        const QString ip = hosts.treeRequestTo(signal);
        QVERIFY(!ip.isEmpty());
        askedIps << ip;
        if (ip == realIp) {
            QCOMPARE(hosts.handle(ip, realTree), FileHosts::Outcome::TreeStored);
            break;
        }
        now += FileHosts::treeWindowMsecs + 1;
    }
    QCOMPARE(askedIps.last(), realIp);
    // At the encoder's own address no forger is asked at all.
    if (realIp == encoder)
        QCOMPARE(askedIps, QStringList{realIp});
    QCOMPARE(QSet<QString>(askedIps.begin(), askedIps.end()).size(), askedIps.size());
    // From now on the host whose tree answered is asked and shown; a forged
    // tree from an address asked before is not taken.
    for (const QString &forger : qAsConst(forgers))
        hosts.handle(forger, tree(QJsonArray{node(QStringLiteral("9"), QStringLiteral("0"),
                                                  QStringLiteral("Forged"), 0)}));
    QCOMPARE(hosts.treeRequestTo(signal), realIp);
    QCOMPARE(hosts.hostIpOf(signal), realIp);
    const QJsonArray listing = hosts.folder(signal, QStringLiteral("0"));
    QCOMPARE(listing.size(), 2);
    QCOMPARE(listing.at(1).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Clips"));
    // The next login's discovery, with the same flood first: the host whose
    // tree answered keeps its place and is asked at once.
    now += 60000;
    hosts.discoveryRequested();
    for (int a = 0; a < forgedAddresses; ++a)
        for (int i = 0; i < perAddress; ++i)
            hosts.handle(QStringLiteral("198.51.100.%1").arg(a + 1),
                         discovery(QStringLiteral("forged%1-%2").arg(a).arg(i),
                                   forgedOfOtherEncoder ? other : encoder));
    QCOMPARE(hosts.handle(realIp, discovery(QStringLiteral("real"), encoder)), FileHosts::Outcome::HostAdded);
    QCOMPARE(hosts.treeRequestTo(signal), realIp);
    QVERIFY(hosts.hosts().size() <= FileHosts::maxHosts);
}

// Regression: an address asked for its tree stayed asked until a tree
// came: an hour later, 100 forged datagrams from it were still parsed.
void TstFileHost::askedMarkExpires()
{
    FileHosts hosts = makeHosts();
    addSample(hosts);
    const QString host = QStringLiteral("192.0.2.30");
    const QByteArray answer =
        tree(QJsonArray{node(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("New"), 0)});
    QCOMPARE(hosts.treeRequestTo(QStringLiteral("192.0.2.20-1")), host);
    now += FileHosts::treeWindowMsecs + 1;
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    const qint64 parsed = hosts.bytesParsed();
    QCOMPARE(hosts.handle(host, answer), FileHosts::Outcome::Ignored);
    QCOMPARE(hosts.bytesParsed(), parsed);
    // Asked again, the answer in time is taken.
    QCOMPARE(hosts.treeRequestTo(QStringLiteral("192.0.2.20-1")), host);
    now += FileHosts::treeWindowMsecs;
    QCOMPARE(hosts.handle(host, answer), FileHosts::Outcome::TreeStored);
    QCOMPARE(hosts.folder(QStringLiteral("192.0.2.20-1"), QStringLiteral("0")).size(), 2);
}

// Regression: any datagram of up to 64 KB from an asked address was parsed
// until a tree came: 6,010,190 bytes from 100 forged datagrams.
void TstFileHost::askedHostSendsOnlyATreeBeyondADiscoveryAnswer()
{
    FileHosts hosts = makeHosts();
    addSample(hosts);
    const QString host = QStringLiteral("192.0.2.30");
    now += FileHosts::discoveryWindowMsecs + 1; // the discovery is over
    QCOMPARE(hosts.treeRequestTo(QStringLiteral("192.0.2.20-1")), host);
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    const qint64 parsed = hosts.bytesParsed();
    const QByteArray large = json(QJsonObject{{QStringLiteral("response"), QStringLiteral("GetDev")},
                                              {QStringLiteral("pad"), QString(60000, QLatin1Char('x'))}});
    for (int i = 0; i < 100; ++i)
        QCOMPARE(hosts.handle(host, large), FileHosts::Outcome::Ignored);
    QCOMPARE(hosts.bytesParsed(), parsed);
    // A small datagram is still read; a large tree too.
    hosts.handle(host, QByteArrayLiteral("{\"response\":\"Other\",\"code\":0}"));
    QVERIFY(hosts.bytesParsed() > parsed);
    QJsonArray many;
    for (int i = 0; i < 200; ++i)
        many.append(node(QString::number(100 + i), QStringLiteral("0"), QStringLiteral("File %1").arg(i), 1));
    const QByteArray largeTree = tree(many);
    QVERIFY(largeTree.size() > FileHosts::maxDiscoveryAnswer);
    QCOMPARE(hosts.handle(host, largeTree), FileHosts::Outcome::TreeStored);
}

void TstFileHost::projectHostsKeepTheirShareOfTheLog_data()
{
    QTest::addColumn<QString>("hostIp");
    // The encoder the peer's records name.
    QTest::addColumn<QString>("peerVenc");
    // The host at the project encoder's own address.
    QTest::newRow("host at the encoder") << QStringLiteral("192.0.2.20") << QStringLiteral("203.0.113.5");
    // A host elsewhere whose tree answered our request.
    QTest::newRow("host whose tree answered")
        << QStringLiteral("192.0.2.30") << QStringLiteral("203.0.113.5");
    // Records that name the project's encoder are not the project's host
    // until a tree answered from their address: they spend no share.
    QTest::newRow("peer naming the project encoder")
        << QStringLiteral("192.0.2.20") << QStringLiteral("192.0.2.20");
    QTest::newRow("peer naming the project encoder, host elsewhere")
        << QStringLiteral("192.0.2.30") << QStringLiteral("192.0.2.20");
}

// Regression: the host socket had one bucket for all senders: a peer
// answering each discovery at an ordinary rate spent it, and the lines of
// the project's host went unlogged. Its lines keep a share of their own.
void TstFileHost::projectHostsKeepTheirShareOfTheLog()
{
    QFETCH(QString, hostIp);
    QFETCH(QString, peerVenc);
    const QString encoder = QStringLiteral("192.0.2.20");
    FileHosts hosts = makeHosts();
    projectEncoders.of = [&](const QString &venc) { return venc == encoder; };
    hosts.discoveryRequested();
    QVERIFY(hosts.handle(hostIp, discovery(QStringLiteral("h1"), encoder)) != FileHosts::Outcome::Ignored);
    if (hostIp != encoder) {
        QCOMPARE(hosts.treeRequestTo(encoder + QStringLiteral("-1")), hostIp);
        QCOMPARE(hosts.handle(hostIp, tree(QJsonArray{node(QStringLiteral("1"), QStringLiteral("0"),
                                                           QStringLiteral("Films"), 0)})),
                 FileHosts::Outcome::TreeStored);
    }
    auto answer = [&](const QString &id, const QString &venc, const QByteArray &msg) {
        QByteArray text = discovery(id, venc);
        return text.replace("\"ok\"", "\"" + msg + "\"");
    };
    const QString peer = QStringLiteral("198.51.100.7");
    ScopedLogCapture log(ScopedLogCapture::Output::Quiet);
    int own = 0;
    for (qint64 from = now, until = now + 120 * 1000; now < until; now += 250) {
        // Every login's discovery, answered by the peer four times a second.
        if ((now - from) % FileHosts::discoveryWindowMsecs == 0)
            hosts.discoveryRequested();
        hosts.handle(peer, answer(QStringLiteral("p1"), peerVenc, QByteArray(200, 'p')));
        if ((now - from) % 2000 == 0)
            hosts.handle(hostIp, answer(QStringLiteral("h1"), encoder, "host " + QByteArray::number(own++)));
    }
    for (int n = 0; n < own; ++n) {
        const QString line = QStringLiteral("host %1\\\"").arg(n);
        QVERIFY2(!log.with(line).isEmpty(), qPrintable(line));
    }
    // The peer's lines were bounded, and what was left out is counted
    // against it alone.
    QVERIFY(hosts.logBudget().linesLeftOut() > 0);
    hosts.logBudget().report();
    QVERIFY(!log.with(QLatin1Char('"') + peer + QLatin1Char('"'))
                 .filter(QStringLiteral("lines not logged"))
                 .isEmpty());
    QVERIFY(log.with(QLatin1Char('"') + hostIp + QLatin1Char('"'))
                .filter(QStringLiteral("lines not logged"))
                .isEmpty());
}

QTEST_APPLESS_MAIN(TstFileHost)
#include "tst_filehost.moc"
