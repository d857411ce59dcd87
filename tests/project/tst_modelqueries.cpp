#include "FakeLoaderDownload.h"
#include "FakeLoaderMedia.h"
#include "ModelQueries.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"

#include <QtTest>

// Queries over a model built by the loader from a small project.
class TstModelQueries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void groupsAndSignals();
    void outOfRange_data();
    void outOfRange();
    void search_data();
    void search();
    void panelDocks();
    void panelDock();
    void panelMsgIsEmpty();
    void previewUrl();

private:
    ProjectModel model_;
};

void TstModelQueries::initTestCase()
{
    FakeLoaderDownload download;
    download.account = FakeLoaderDownload::openAccount(model_);
    FakeLoaderMedia media;
    ProjectLoader loader(model_, download, download, download, media);
    const auto outcome = loader.loadProject(ProjectFixture::project(R"(
        InNodes{
        10.0.0.1-0,Alpha,udp://a1,udp://a2,224.1.1.1:1
        10.0.0.2-0,beta,udp://b1,udp://b2,224.1.1.1:2
        10.0.0.3-0,Gamma Alpha,udp://c1,udp://c2,224.1.1.1:3
        10.0.0.4-0,ALPHA,udp://d1,udp://d2,224.1.1.1:4
        10.0.0.1-0,Shadow,udp://e1,udp://e2,224.1.1.1:5
        }
        MultiInNodes{
        m,10.0.0.1-0|nosuch
        }
        SignalGroup{
        Name=G0
        SignalID=10.0.0.3-0,10.0.0.1-0
        MultiList=0,5
        }
        SignalGroup{
        Name=G1
        SignalID=10.0.0.2-0,10.0.0.3-0,10.0.0.4-0
        }
        UI{
        UISize=100x100
        Panel{
        UUID=P
        FreeEn=1
        FullEn=0
        Dock{
        Name=A
        DockPos=0,0,10x20,1
        DockPos=10,0,30x40,2
        }
        Dock{
        Name=B
        DockPos=1,2,3x4,5
        }
        }
        Panel{
        UUID=Q
        FreeEn=1
        FullEn=1
        }
        }
    )"));
    QCOMPARE(outcome, ProjectLoader::Outcome::ProjectLoaded);
}

void TstModelQueries::groupsAndSignals()
{
    const ModelQueries q(model_);
    QCOMPARE(q.getSignalNum(0).value<QList<int>>(), (QList<int>{2, 0}));
    QCOMPARE(q.getMultiSignalNum(0).value<QList<int>>(), (QList<int>{0, 5}));
    const QVariantMap s = q.getSignalMsg(1);
    QCOMPARE(
        s, (QVariantMap{{"ip", "10.0.0.2-0"}, {"url", "udp://b1"}, {"url2", "udp://b2"}, {"name", "beta"}}));
    const QVariantMap m = q.getMultiSignalMsg(0);
    QCOMPARE(m.value("row").toInt(), 1);
    QCOMPARE(m.value("col").toInt(), 2);
    QCOMPARE(m.value("ip").toStringList(), (QStringList{"10.0.0.1-0", "0.0.0.0"}));
    QCOMPARE(m.value("url").toStringList(), (QStringList{"udp://a1", "url://"}));
    QCOMPARE(m.value("url2").toStringList(), (QStringList{"udp://a2", "url://"}));
    QCOMPARE(q.getSignalGroupName(1), QStringLiteral("G1"));
    // An id two signals share names the first.
    QCOMPARE(q.getSignalName("10.0.0.1-0"), QStringLiteral("Alpha"));
    QCOMPARE(q.getSignalName("nosuch"), QString());
    QCOMPARE(q.getSignalIp(1), (QStringList{"10.0.0.2-0", "10.0.0.3-0", "10.0.0.4-0"}));
    QCOMPARE(q.getSignalUrl(1), (QStringList{"udp://b1", "udp://c1", "udp://d1"}));
    QCOMPARE(q.getSignalNames(1), (QStringList{"beta", "Gamma Alpha", "ALPHA"}));
}

void TstModelQueries::outOfRange_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("past the end") << 99;
}

void TstModelQueries::outOfRange()
{
    QFETCH(int, index);
    const ModelQueries q(model_);
    QVERIFY(q.getSignalNum(index).value<QList<int>>().isEmpty());
    QVERIFY(q.getMultiSignalNum(index).value<QList<int>>().isEmpty());
    QVERIFY(q.getSignalMsg(index).isEmpty());
    // A group may name a multi-signal that does not exist (5 here).
    QVERIFY(q.getMultiSignalMsg(index).isEmpty());
    QVERIFY(q.getMultiSignalMsg(5).isEmpty());
    QVERIFY(q.getSignalGroupName(index).isEmpty());
    QVERIFY(q.getSignalIp(index).isEmpty());
    QVERIFY(q.getSignalUrl(index).isEmpty());
    QVERIFY(q.getSignalNames(index).isEmpty());
    QVERIFY(q.getPanelDock(QStringLiteral("P"), index).isEmpty());
}

void TstModelQueries::search_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("once, at first group") << QStringList{"0", "1"} << "Alpha" << QList<int>{2, 0};
    QTest::newRow("case counts") << QStringList{"1"} << "alpha" << QList<int>{};
    QTest::newRow("empty text lists all once") << QStringList{"0", "1"} << "" << QList<int>{2, 0, 1, 3};
    QTest::newRow("group out of range skipped") << QStringList{"7", "1"} << "a" << QList<int>{1, 2};
    QTest::newRow("not a number reads 0") << QStringList{"x"} << "" << QList<int>{2, 0};
}

void TstModelQueries::search()
{
    QFETCH(QStringList, groups);
    QFETCH(QString, text);
    QFETCH(QList<int>, found);
    QCOMPARE(ModelQueries(model_).searchSignal(groups, text).value<QList<int>>(), found);
}

void TstModelQueries::panelDocks()
{
    const ModelQueries q(model_);
    const auto tr = [](const QString &s) { return QStringLiteral("<%1>").arg(s); };
    QCOMPARE(q.getPanelDocks("P", tr), (QStringList{"<default>", "<free>", "A", "B"}));
    QCOMPARE(q.getPanelDocks("Q", tr), (QStringList{"<default>", "<free>", "<full screen>"}));
    QCOMPARE(q.getPanelDocks("", tr), QStringList{"<default>"});
}

void TstModelQueries::panelDock()
{
    const QVariantList windows = ModelQueries(model_).getPanelDock("P", 0);
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows.at(1).toMap(),
             (QVariantMap{{"x", 10}, {"y", 0}, {"width", 30}, {"height", 40}, {"chn", 2}}));
    QVERIFY(ModelQueries(model_).getPanelDock("none", 0).isEmpty());
}

void TstModelQueries::panelMsgIsEmpty()
{
    // Pages hold no panel lists of their own.
    QVERIFY(ModelQueries(model_).getPanelMsg(0, 0).isEmpty());
    QVERIFY(ModelQueries(model_).getPanelMsg(5, 0).isEmpty());
}

void TstModelQueries::previewUrl()
{
    QCOMPARE(ModelQueries::previewUrlFromIp("10.9.1.12"), QStringLiteral("udp://224.168.1.12:45612@1300"));
}

QTEST_GUILESS_MAIN(TstModelQueries)
#include "tst_modelqueries.moc"
