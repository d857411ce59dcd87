/*
 * Checks the preset store of one matrix by driving MatrixPresets through a fixture whose NodeWire
 * hands every datagram to a DatagramRecorder, so each send is captured with its destination and
 * time. A node's answers reach MatrixPresets through ReplyDispatcher, via its matrixPresetsLoaded
 * signal. The tests cover saving, recalling and removing presets, refused names and indexes, and
 * matrices whose presets are not read yet. In that state a value is announced and queried but held
 * back from the store until the nodes answer, or until the first query and its repeat both expire.
 */
#include "DatagramRecorder.h"
#include "MatrixPresets.h"
#include "NodeContext.h"
#include "NodeWire.h"
#include "ProjectModel.h"
#include "ReplyDispatcher.h"
#include "WallCommands.h"

#include <QSignalSpy>
#include <QtTest>

// Matrix presets over a recorder: the client 192.0.2.1, one node 192.0.2.2
// (the chosen one), one matrix "m1".
// The waits for an answer never end on their own unless a test asks for a
// time-out; answerMissing stands for their expiry.
struct PresetFixture {
    // 24 * 3600 * 1000 = 86 400 000 ms, one day, which is far beyond any test run.
    static constexpr MatrixPresets::Timeouts never{24 * 3600 * 1000};

    // The presets argument seeds m1's stored list, and loaded says whether that list counts as
    // already read from the nodes. presets_ is declared last, so model and wall are built before
    // it takes references to them.
    explicit PresetFixture(const QStringList &presets = {}, bool loaded = true,
                           MatrixPresets::Timeouts timeouts = never)
        : presets_(model.matrixDataList, wall, timeouts)
    {
        matrix_data matrix;
        matrix.uuid = QStringLiteral("m1");
        matrix.presets = presets;
        matrix.presetsLoaded = loaded;
        // The list was still empty when presets_ was built, so presets_ sees this entry only
        // through the list reference it holds.
        model.matrixDataList.append(matrix);
        // The client's own address, the selected panel, and one node carrying panel id 1.
        // nodeIndex 0 chooses that node, which is where the GetClientInfo queries go.
        context.localIp = QStringLiteral("192.0.2.1");
        context.selPanel = QStringLiteral("1");
        context.nodes.append({QStringLiteral("192.0.2.2"), QStringLiteral("1")});
        context.nodeIndex = 0;
        // The wire resolves routes from this context and gives each datagram to the recorder
        // instead of a socket.
        wire.setContext(&context);
        wire.setSink(&recorder);
        // Without this connection, a matrix answer passed to answer() would never reach presets_,
        // and the unloaded-matrix tests would wait forever.
        QObject::connect(&dispatcher, &ReplyDispatcher::matrixPresetsLoaded, &presets_,
                         &MatrixPresets::presetsLoaded);
    }

    // Both accessors read entry 0, the fixture's only matrix. reload() clears the list, so
    // references taken from them before it do not survive it.
    QStringList &stored() { return model.matrixDataList[0].presets; }
    matrix_data &record() { return model.matrixDataList[0]; }
    // The next project brings a matrix of the same key, not read yet.
    void reload()
    {
        // The new entry has the same uuid but no presets or loaded flag set here. It stands for
        // the next project's matrix, which MatrixPresets must tell apart from the old one.
        model.matrixDataList.clear();
        matrix_data matrix;
        matrix.uuid = QStringLiteral("m1");
        model.matrixDataList.append(matrix);
    }
    // "text -> address:port" of each datagram sent.
    QStringList sent() const
    {
        QStringList lines;
        for (const SentDatagram &d : recorder.sent())
            lines << QStringLiteral("%1 -> %2").arg(QString::fromUtf8(d.data), d.to());
        return lines;
    }
    void answer(const char *text)
    {
        dispatcher.dispatch(QByteArray(text), QHostAddress(QStringLiteral("192.0.2.2")));
    }

    // Declaration order is construction order: wall needs wire, context and the list; dispatcher
    // needs wall; presets_ comes after all of them.
    ProjectModel model;
    NodeContext context;
    DatagramRecorder recorder;
    NodeWire wire;
    WallCommands wall{wire, &context, model.matrixDataList};
    ReplyDispatcher dispatcher{model, &context, wall};
    MatrixPresets presets_;
};

// The multicast group receives announcements and stores; the chosen node receives queries. Both
// use port 41234.
static const QString group = QStringLiteral("224.168.1.1:41234");
static const QString node = QStringLiteral("192.0.2.2:41234");

class TstMatrixPresets : public QObject
{
    Q_OBJECT
private slots:
    void saveStoresThenQueries();
    void recall();
    void remove_data();
    void remove();
    void nothingWrittenForUnknownOrOutOfRange();
    void refusedNames_data();
    void refusedNames();
    void recallOfAPresetWithoutRowsWritesNothing_data();
    void recallOfAPresetWithoutRowsWritesNothing();
    void unloadedMatrixHoldsItsStore();
    void silentNodesHoldNothingAfterTheRepeat();
    void theTimerEndsTheWait();
    void silenceWithoutANodeToAskAgainProvesNothing();
    void aHeldValueEndsWithItsProject();
    void unloadedWithoutNodeNeverStores();
    void otherValuesPassThrough();
};

void TstMatrixPresets::saveStoresThenQueries()
{
    PresetFixture f;
    // Saving "A" with value "M_m1_0_-1" stores "A*&_0_-1", which is the value after its "M_m1"
    // prefix, preceded by the name and "*&". Three datagrams follow in order: the announcement,
    // the whole store (the value, then each preset after "&*"), and the query to the node.
    QCOMPARE(f.presets_.save(QStringLiteral("m1"), QStringLiteral("A"), QStringLiteral("M_m1_0_-1")),
             MatrixPresets::Result::Done);
    QCOMPARE(f.stored(), QStringList{QStringLiteral("A*&_0_-1")});
    QCOMPARE(f.sent(), (QStringList{"{SetStatus;M_m1_0_-1} -> " + group,
                                    "{SaveClientInfo;m1,M_m1_0_-1&*A*&_0_-1} -> " + group,
                                    "{GetClientInfo;m1} -> " + node}));
    // The query leaves at least queryPause after the store, measured on the recorder's clock.
    const QList<SentDatagram> &d = f.recorder.sent();
    QVERIFY2(d.at(2).msecs - d.at(1).msecs >= MatrixPresets::queryPause,
             qPrintable(QString::number(d.at(2).msecs - d.at(1).msecs)));
}

void TstMatrixPresets::recall()
{
    // Index 1 is "B*&_1_1", so recall returns its values "1" and "1".
    PresetFixture f({QStringLiteral("A*&_0_-1"), QStringLiteral("B*&_1_1")});
    QStringList writes;
    // The writer records each write, then does what setStatus does. This lets the test check both
    // when the write happens and which datagrams it sends.
    f.presets_.setStatusWriter([&](const QString &uuid, const QString &data) {
        writes << uuid + QLatin1Char(' ') + data;
        f.presets_.setStatus(uuid, data);
    });
    QCOMPARE(f.presets_.recall(QStringLiteral("m1"), 1), (QStringList{"1", "1"}));
    // The matrix sends its crosspoint commands on the answer first: the
    // recalled value is written after them, once the event loop is back.
    QCOMPARE(f.sent(), QStringList());
    // QTRY_COMPARE spins the event loop until the deferred write arrives.
    QTRY_COMPARE(writes, QStringList{QStringLiteral("m1 M_m1_1_1")});
    // The written value is announced and then stored along with both presets, unchanged.
    QCOMPARE(f.sent(), (QStringList{"{SetStatus;M_m1_1_1} -> " + group,
                                    "{SaveClientInfo;m1,M_m1_1_1&*A*&_0_-1&*B*&_1_1} -> " + group}));
}

void TstMatrixPresets::remove_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("datagrams");
    // Index 0 and the last index each leave one preset and send three datagrams, the second of
    // which is the store. 5 and -1 fall outside the list and touch neither the list nor the wire.
    QTest::newRow("0") << 0 << QStringList{"B*&_1_1"} << 3;
    QTest::newRow("last") << 1 << QStringList{"A*&_0_-1"} << 3;
    QTest::newRow("5 is outside") << 5 << QStringList{"A*&_0_-1", "B*&_1_1"} << 0;
    QTest::newRow("-1 is outside") << -1 << QStringList{"A*&_0_-1", "B*&_1_1"} << 0;
}

void TstMatrixPresets::remove()
{
    QFETCH(int, index);
    QFETCH(QStringList, left);
    QFETCH(int, datagrams);
    PresetFixture f({QStringLiteral("A*&_0_-1"), QStringLiteral("B*&_1_1")});
    f.presets_.remove(QStringLiteral("m1"), index, QStringLiteral("M_m1_0_0"));
    QCOMPARE(f.stored(), left);
    QCOMPARE(f.recorder.sent().size(), datagrams);
    if (datagrams)
        QCOMPARE(f.sent().at(1),
                 "{SaveClientInfo;m1,M_m1_0_0&*" + left.join(QStringLiteral("&*")) + "} -> " + group);
}

void TstMatrixPresets::nothingWrittenForUnknownOrOutOfRange()
{
    PresetFixture f({QStringLiteral("A*&_0_-1")});
    // An unknown uuid is reported by save and remove. recall has no result code and answers with
    // an empty list instead, both for an unknown matrix and for indexes 1 and -1 in a store
    // holding one preset.
    QCOMPARE(f.presets_.save(QStringLiteral("zz"), QStringLiteral("A"), QStringLiteral("M_zz_0")),
             MatrixPresets::Result::UnknownMatrix);
    QCOMPARE(f.presets_.remove(QStringLiteral("zz"), 0, QStringLiteral("M_zz_0")),
             MatrixPresets::Result::UnknownMatrix);
    QVERIFY(f.presets_.recall(QStringLiteral("zz"), 0).isEmpty());
    QVERIFY(f.presets_.recall(QStringLiteral("m1"), 1).isEmpty());
    QVERIFY(f.presets_.recall(QStringLiteral("m1"), -1).isEmpty());
    // None of these calls sends or stores anything.
    QCOMPARE(f.sent(), QStringList());
    QCOMPARE(f.stored(), QStringList{QStringLiteral("A*&_0_-1")});
}

void TstMatrixPresets::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    // Each name contains a separator the store or frame relies on. "*&" and "&*" split name from
    // values and presets from each other, ";" and "," split frame fields, and the braces delimit
    // the frame.
    for (const char *name : {"a*&b", "a&*b", "a;b", "a,b", "a{b", "a}b"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TstMatrixPresets::refusedNames()
{
    QFETCH(QString, name);
    PresetFixture f;
    // The name is refused before anything is stored or sent.
    QCOMPARE(f.presets_.save(QStringLiteral("m1"), name, QStringLiteral("M_m1_0")),
             MatrixPresets::Result::RefusedName);
    QVERIFY(f.stored().isEmpty());
    QCOMPARE(f.sent(), QStringList());
}

void TstMatrixPresets::recallOfAPresetWithoutRowsWritesNothing_data()
{
    QTest::addColumn<QString>("entry");
    // Each row is a second preset whose values part is missing or empty: no "*&" at all, nothing
    // after it, only "_", or a second "*&" straight away.
    QTest::newRow("no *&") << QStringLiteral("broken");
    QTest::newRow("nothing after *&") << QStringLiteral("A*&");
    QTest::newRow("only a _ after *&") << QStringLiteral("A*&_");
    QTest::newRow("*& cut at once") << QStringLiteral("A*&*&_0_1");
}

void TstMatrixPresets::recallOfAPresetWithoutRowsWritesNothing()
{
    // Written, "M_m1" would store a matrix without columns for every client.
    QFETCH(QString, entry);
    PresetFixture f({QStringLiteral("A*&_0_-1"), entry});
    // recall gives an empty list here, and the store and the wire stay as they were.
    QVERIFY(f.presets_.recall(QStringLiteral("m1"), 1).isEmpty());
    QCOMPARE(f.sent(), QStringList());
    QCOMPARE(f.stored(), (QStringList{QStringLiteral("A*&_0_-1"), entry}));
}

void TstMatrixPresets::unloadedMatrixHoldsItsStore()
{
    // The nodes hold preset p1; this client has not heard of it yet.
    PresetFixture f({}, false);
    // The spy captures what the client is told once the nodes' answer arrives.
    QSignalSpy refresh(&f.presets_, &MatrixPresets::refreshMatrix);
    f.presets_.setStatus(QStringLiteral("m1"), QStringLiteral("M_m1_1_1"));
    // Announced and asked, never stored with an empty preset list.
    QCOMPARE(f.sent(), (QStringList{"{SetStatus;M_m1_1_1} -> " + group, "{GetClientInfo;m1} -> " + node}));
    f.recorder.clear();
    // A preset saved now would replace the nodes' list: refused, and the
    // query under way is not sent again.
    QCOMPARE(f.presets_.save(QStringLiteral("m1"), QStringLiteral("New"), QStringLiteral("M_m1_1_1")),
             MatrixPresets::Result::NotReadYet);
    // A later value, while the matrix is still unloaded, is only announced. It replaces the held
    // value, because the store sent after the answer carries M_m1_1_0, not M_m1_1_1.
    f.presets_.setStatus(QStringLiteral("m1"), QStringLiteral("M_m1_1_0"));
    QCOMPARE(f.sent(), QStringList{"{SetStatus;M_m1_1_0} -> " + group});
    QVERIFY(f.stored().isEmpty());
    f.recorder.clear();

    // The answer's own value, M_m1_0_-1, is not kept. Only its presets are taken, and the held
    // value goes out with them.
    f.answer("{GetClientInfo;M_m1_0_-1&*p1*&_0_1}");
    QCOMPARE(f.stored(), QStringList{"p1*&_0_1"});
    QCOMPARE(f.sent(), QStringList{"{SaveClientInfo;m1,M_m1_1_0&*p1*&_0_1} -> " + group});
    // A single refresh carries the held value split after the uuid ("1", "0"), plus the preset
    // names, which are the text before "*&".
    QCOMPARE(refresh.size(), 1);
    const QVariantMap map = refresh.at(0).at(0).toMap();
    QCOMPARE(map.value(QStringLiteral("value")).toStringList(), (QStringList{"1", "0"}));
    QCOMPARE(map.value(QStringLiteral("preset")).toStringList(), QStringList{"p1"});

    // Loaded now: the next value is stored at once, a preset is saved.
    f.recorder.clear();
    f.presets_.setStatus(QStringLiteral("m1"), QStringLiteral("M_m1_0_0"));
    QCOMPARE(f.sent(), (QStringList{"{SetStatus;M_m1_0_0} -> " + group,
                                    "{SaveClientInfo;m1,M_m1_0_0&*p1*&_0_1} -> " + group}));
    // The new preset is appended after the one read from the nodes.
    QCOMPARE(f.presets_.save(QStringLiteral("m1"), QStringLiteral("New"), QStringLiteral("M_m1_0_0")),
             MatrixPresets::Result::Done);
    QCOMPARE(f.stored(), (QStringList{"p1*&_0_1", "New*&_0_0"}));
    // The time-out of the answered query changes nothing.
    f.recorder.clear();
    f.presets_.answerMissing(QStringLiteral("m1"));
    QCOMPARE(f.sent(), QStringList());
}

void TstMatrixPresets::silentNodesHoldNothingAfterTheRepeat()
{
    // The nodes have never stored this matrix: they answer nothing.
    PresetFixture f({}, false);
    QSignalSpy refresh(&f.presets_, &MatrixPresets::refreshMatrix);
    // getStatus sends the query first. setStatus then only announces, because a query is already
    // waiting.
    f.presets_.getStatus(QStringLiteral("m1"));
    f.presets_.setStatus(QStringLiteral("m1"), QStringLiteral("M_m1_1_-1"));
    QCOMPARE(f.sent(), (QStringList{"{GetClientInfo;m1} -> " + node, "{SetStatus;M_m1_1_-1} -> " + group}));
    // Saving stays refused until the nodes answer or are given up on.
    QCOMPARE(f.presets_.save(QStringLiteral("m1"), QStringLiteral("A"), QStringLiteral("M_m1_1_-1")),
             MatrixPresets::Result::NotReadYet);
    f.recorder.clear();

    // The first wait ends: asked once more, still nothing stored.
    f.presets_.answerMissing(QStringLiteral("m1"));
    QCOMPARE(f.sent(), QStringList{"{GetClientInfo;m1} -> " + node});
    QVERIFY(!f.record().presetsLoaded);
    f.recorder.clear();

    // The repeat's wait ends: nothing is stored for the matrix, and its
    // value is stored now.
    f.presets_.answerMissing(QStringLiteral("m1"));
    // After the second expiry the matrix counts as loaded with an empty list, so the held value is
    // stored on its own.
    QVERIFY(f.record().presetsLoaded);
    QCOMPARE(f.sent(), QStringList{"{SaveClientInfo;m1,M_m1_1_-1} -> " + group});
    // The refresh reports the held value as "1" and "-1".
    QCOMPARE(refresh.size(), 1);
    QCOMPARE(refresh.at(0).at(0).toMap().value(QStringLiteral("value")).toStringList(),
             (QStringList{"1", "-1"}));
    f.recorder.clear();

    // From then on presets are saved and queried as usual.
    QCOMPARE(f.presets_.save(QStringLiteral("m1"), QStringLiteral("A"), QStringLiteral("M_m1_1_-1")),
             MatrixPresets::Result::Done);
    QCOMPARE(f.stored(), QStringList{"A*&_1_-1"});
    QCOMPARE(f.sent(), (QStringList{"{SetStatus;M_m1_1_-1} -> " + group,
                                    "{SaveClientInfo;m1,M_m1_1_-1&*A*&_1_-1} -> " + group,
                                    "{GetClientInfo;m1} -> " + node}));
    f.recorder.clear();
    // The expiry of the query this save sent changes nothing, since the matrix is already loaded.
    f.presets_.answerMissing(QStringLiteral("m1"));
    QCOMPARE(f.sent(), QStringList());
}

void TstMatrixPresets::theTimerEndsTheWait()
{
    // Waits that end at the next turn of the event loop.
    PresetFixture f({}, false, MatrixPresets::Timeouts{0});
    // With Timeouts{0} each wait expires on the next turn of the event loop. The sequence is
    // query, expiry, repeat query, expiry, and then the held value is stored with no presets.
    f.presets_.setStatus(QStringLiteral("m1"), QStringLiteral("M_m1_0_0"));
    QTRY_VERIFY(f.record().presetsLoaded);
    QCOMPARE(f.sent(),
             (QStringList{"{SetStatus;M_m1_0_0} -> " + group, "{GetClientInfo;m1} -> " + node,
                          "{GetClientInfo;m1} -> " + node, "{SaveClientInfo;m1,M_m1_0_0} -> " + group}));
}

void TstMatrixPresets::silenceWithoutANodeToAskAgainProvesNothing()
{
    PresetFixture f({}, false);
    f.presets_.getStatus(QStringLiteral("m1"));
    f.presets_.setStatus(QStringLiteral("m1"), QStringLiteral("M_m1_0_1"));
    // Removing the chosen node after the query left means an expiry cannot ask again. The two
    // silent expiries are then not taken to mean the nodes hold nothing.
    f.context.nodeIndex = -1;
    f.recorder.clear();
    f.presets_.answerMissing(QStringLiteral("m1"));
    f.presets_.answerMissing(QStringLiteral("m1"));
    QVERIFY(!f.record().presetsLoaded);
    QCOMPARE(f.sent(), QStringList());
    // save reports NoNode rather than NotReadYet, and sends nothing.
    QCOMPARE(f.presets_.save(QStringLiteral("m1"), QStringLiteral("A"), QStringLiteral("M_m1_0_1")),
             MatrixPresets::Result::NoNode);
    QCOMPARE(f.sent(), QStringList());
}

void TstMatrixPresets::aHeldValueEndsWithItsProject()
{
    PresetFixture f({}, false);
    // M_m1_1_1 is held while the first project's matrix is unloaded.
    f.presets_.setStatus(QStringLiteral("m1"), QStringLiteral("M_m1_1_1"));
    f.reload();
    f.recorder.clear();
    // The new project's matrix gets its answer: the old value stays unstored.
    f.answer("{GetClientInfo;M_m1_0_-1&*p1*&_0_1}");
    QCOMPARE(f.sent(), QStringList());
    // A wait of the old project ending now neither asks nor stores.
    f.reload();
    f.presets_.answerMissing(QStringLiteral("m1"));
    f.presets_.answerMissing(QStringLiteral("m1"));
    QCOMPARE(f.sent(), QStringList());
    QVERIFY(!f.record().presetsLoaded);
}

void TstMatrixPresets::unloadedWithoutNodeNeverStores()
{
    PresetFixture f({}, false);
    f.context.nodeIndex = -1;
    // With no chosen node there is nobody to query, so the value is only announced and never
    // stored.
    f.presets_.setStatus(QStringLiteral("m1"), QStringLiteral("M_m1_2"));
    QCOMPARE(f.sent(), QStringList{"{SetStatus;M_m1_2} -> " + group});
}

void TstMatrixPresets::otherValuesPassThrough()
{
    PresetFixture f({}, false);
    // A button value with the "B_" prefix, and a value for a uuid not in the list, are both
    // announced and stored at once. The unloaded state of m1 does not affect them.
    f.presets_.setStatus(QStringLiteral("a1"), QStringLiteral("B_a1_1"));
    f.presets_.setStatus(QStringLiteral("zz"), QStringLiteral("M_zz_1"));
    QCOMPARE(f.sent(),
             (QStringList{"{SetStatus;B_a1_1} -> " + group, "{SaveClientInfo;a1,B_a1_1} -> " + group,
                          "{SetStatus;M_zz_1} -> " + group, "{SaveClientInfo;zz,M_zz_1} -> " + group}));
}

// This creates a QCoreApplication, whose event loop the timers and QTRY_ waits depend on.
QTEST_GUILESS_MAIN(TstMatrixPresets)
#include "tst_matrixpresets.moc"
