// The real main.qml and work area on the generated fake core answering from
// a real project (loader, widget parser, model queries and page
// permissions): the built-in sample project and a fixture
// project of several pages become pages, each page is shown in turn and
// grabbed into the screenshot directory.

#include "AppStartup.h"
#include "MainWindowFixture.h"
#include "MyImageProvider.h"
#include "ProjectCore.h"
#include "ProjectFixture.h"
#include "ProjectLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

namespace
{

// Three pages whose ids are not their positions, an operator allowed two of
// them (and an id that names no page), signal lists on every page.
const char *const kFixture = R"(
InNodes{
  10.0.0.1-0,Camera 1,udp://224.168.0.1:30010,udp://224.168.0.1:30011,224.168.2.2:30001
  10.0.0.2-0,Camera 2,udp://224.168.0.2:30010,udp://224.168.0.2:30011,224.168.2.2:30002
  10.0.0.3-0,Lectern PC,udp://224.168.0.3:30010,udp://224.168.0.3:30011,224.168.2.2:30003
  10.0.0.4-0,Laptop,udp://224.168.0.4:30010,udp://224.168.0.4:30011,224.168.2.2:30004
  10.0.0.5-0,Conference,udp://224.168.0.5:30010,udp://224.168.0.5:30011,224.168.2.2:30005
}
MultiInNodes{
  Cameras 1x2,10.0.0.1-0|10.0.0.2-0
}
SignalGroup{
  Name=Cameras
  SignalID=10.0.0.1-0,10.0.0.2-0
  MultiList=0
}
SignalGroup{
  Name=Computers
  SignalID=10.0.0.3-0,10.0.0.4-0,10.0.0.5-0
  MultiList=
}
User{
  Name=op
  Password=pw
  PageList=30|99|10
}
UI{
  UISize=1920x1080
  SysEn=7
  BkRect{
    Pos=0,0,1920x1080
    Mode=1
    EgWidth=0
    Clr=10,24,48
    Clr2=2,6,14
    Trans=0
    Layer=0
  }
  Text{
    Pos=40,15,800x60
    Clr=113,244,248
    Align=0
    Layer=1
    Text=Fixture project
    Font=Arial
    Angle=0
    TextH=36
  }
  List{
    Layer=1
    Align=0
    ItemH=50
    TextH=22
    ItemOffset=0
    Clr=16,40,72
    SelClr=30,90,150
    TextClr=113,244,248
    SelTextClr=255,255,255
    Trans=0
    SelTrans=0
    EgWidth=1
    EgClr=88,199,238
    PageSwitch=1
    GroupList=
    UUID=pagelist
    PosEn=0
    BkRect{
      Pos=20,110,260x400
      Mode=0
      EgWidth=1
      EgClr=88,199,238
      Clr=6,14,28
      Trans=0
      Layer=1
    }
  }
  Page{
    ID=10
    Name=Overview
    Text{
      Pos=320,110,800x50
      Clr=255,255,255
      Align=0
      Layer=1
      Text=Overview (id 10)
      Font=Arial
      TextH=30
    }
    Preview{
      Layer=1
      Mode=0
      UUID=pv10
      WinNum=4
      WinOffset=10
      TextOffset=4
      TextOffsetX=0
      Padding=6,30,6,6
      TextH=20
      PosEn=1
      DragEn=1
      ScenePanel=-1
      TextClr=255,255,255
      ScrollW=6
      ScrollClr=88,199,238
      ScrollTrans=0
      GroupList=0,1
      Label{
        Size=160x40
        TextClr=113,244,248
        SelTextClr=228,180,31
        BkRect{
          Pos=320,180,1560x400
          Mode=1
          EgWidth=1
          EgClr=88,199,238
          Clr=12,30,56
          Clr2=6,14,28
          Trans=0
          Layer=1
        }
      }
    }
  }
  Page{
    ID=20
    Name=Hidden
    Text{
      Pos=320,110,800x50
      Clr=255,255,255
      Align=0
      Layer=1
      Text=Hidden (id 20)
      Font=Arial
      TextH=30
    }
  }
  Page{
    ID=30
    Name=Sources
    Text{
      Pos=320,110,800x50
      Clr=255,255,255
      Align=0
      Layer=1
      Text=Sources (id 30)
      Font=Arial
      TextH=30
    }
    List{
      Layer=1
      Align=0
      ItemH=50
      TextH=22
      ItemOffset=0
      Clr=16,40,72
      SelClr=30,90,150
      TextClr=113,244,248
      SelTextClr=255,255,255
      Trans=0
      SelTrans=0
      EgWidth=1
      EgClr=88,199,238
      PageSwitch=0
      GroupList=1
      UUID=names
      PosEn=1
      ScrollW=6
      ScrollClr=88,199,238
      ScrollTrans=0
      BkRect{
        Pos=320,180,400x600
        Mode=0
        EgWidth=1
        EgClr=88,199,238
        Clr=6,14,28
        Trans=0
        Layer=1
      }
    }
    Preview{
      Layer=1
      Mode=1
      UUID=pv30
      WinNum=3
      WinOffset=10
      TextOffset=4
      TextOffsetX=0
      Padding=6,30,6,6
      TextH=20
      PosEn=1
      DragEn=1
      ScenePanel=-1
      TextClr=255,255,255
      ScrollW=6
      ScrollClr=88,199,238
      ScrollTrans=0
      GroupList=0
      Label{
        Size=160x40
        TextClr=113,244,248
        SelTextClr=228,180,31
        BkRect{
          Pos=1500,180,380x880
          Mode=1
          EgWidth=1
          EgClr=88,199,238
          Clr=12,30,56
          Clr2=6,14,28
          Trans=0
          Layer=1
        }
      }
    }
  }
}
)";

// Reads a QML array property as QObject pointers: length comes from the JS length property, and a
// non-array gives an empty list.
QList<QObject *> objectsOf(const QVariant &value)
{
    QList<QObject *> list;
    const QJSValue array = value.value<QJSValue>();
    const int length = array.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        list.append(array.property(quint32(i)).toQObject());
    return list;
}

// Every item below root whose objectName is name.
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &out)
{
    // A null root, such as a failed qobject_cast in filledTiles, adds nothing.
    if (!root)
        return;
    if (root->objectName() == name)
        out.append(root);
    // Walks visual children only, so tiles created inside a preview's delegates are reached.
    const QList<QQuickItem *> kids = root->childItems();
    for (QQuickItem *kid : kids)
        collect(kid, name, out);
}

} // namespace

class TstSamplePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampleProject();
    void fixtureProject();

private:
    // One logged-in main window. Members are destroyed in reverse order, so the engine goes before
    // the core whose object it was given. window and panel point into the engine's object tree and
    // are not owned.
    struct Session {
        std::unique_ptr<ProjectCore> core;
        std::unique_ptr<QQmlApplicationEngine> engine;
        QQuickWindow *window = nullptr;
        QQuickItem *panel = nullptr;
    };
    // main.qml on a core holding project, logged in as name / password.
    void login(Session &s, const QByteArray &project, const QString &name, const QString &password);
    // Reads a named array property off panel1, so login must have set s.panel first.
    QList<QObject *> array(Session &s, const char *name) const { return objectsOf(s.panel->property(name)); }
    QList<int> visiblePages(Session &s) const;
    void showPosition(Session &s, int position);
    int filledTiles(QObject *signalList) const;
    void shoot(Session &s, const QString &name);
};

void TstSamplePages::initTestCase()
{
    AppStartup::installFontSubstitutes();
}

void TstSamplePages::login(Session &s, const QByteArray &project, const QString &name,
                           const QString &password)
{
    // Builds the core from the raw project bytes before the engine, because the main window is
    // loaded against s.core->core().
    s.core = std::make_unique<ProjectCore>(project);
    s.engine = std::make_unique<QQmlApplicationEngine>();
    MainWindowFixture::load(*s.engine, s.core->core());
    QCOMPARE(s.engine->rootObjects().size(), 1);
    s.window = qobject_cast<QQuickWindow *>(s.engine->rootObjects().first());
    QVERIFY(s.window);
    // A 1280 x 720 screen area, as a small operator screen.
    s.window->setWidth(1280);
    s.window->setHeight(721);
    QVERIFY(QTest::qWaitForWindowExposed(s.window));
    // panel1 is looked up before the login, so its visibility can be waited on after the click.
    s.panel = s.window->findChild<QQuickItem *>(QStringLiteral("panel1"));
    QVERIFY(s.panel);
    s.window->findChild<QQuickItem *>(QStringLiteral("tf_user"))->setProperty("text", name);
    s.window->findChild<QQuickItem *>(QStringLiteral("tf_password"))->setProperty("text", password);
    // The spy on Project's callQmlLogin is made before the click, so a fast emission is not
    // missed.
    QSignalSpy loggedIn(&s.core->project(), &Project::callQmlLogin);
    QQuickItem *ok = s.window->findChild<QQuickItem *>(QStringLiteral("rb_ok"));
    QTest::mouseClick(s.window, Qt::LeftButton, Qt::NoModifier,
                      ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
    // Allows 5 s, since the project is already held by the core and nothing is downloaded. The
    // single emission's first argument must be true.
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 5000);
    QCOMPARE(loggedIn.first().first().toBool(), true);
    // The work-area panel becoming visible marks the end of the switch from the login screen.
    QTRY_VERIFY(s.panel->isVisible());
}

// Returns positions in pagearray, not page ids, of each page whose visible property is true. For
// example, {2} when the page with id 30 is third in the array.
QList<int> TstSamplePages::visiblePages(Session &s) const
{
    QList<int> shown;
    const QList<QObject *> pages = array(s, "pagearray");
    for (int i = 0; i < pages.size(); ++i) {
        if (pages.at(i)->property("visible").toBool())
            shown.append(i);
    }
    return shown;
}

void TstSamplePages::showPosition(Session &s, int position)
{
    // Calls the QML function listViewClicked as a page-list click would. position indexes the
    // user's page list, not pagearray. invokeMethod returns false when panel1 has no such method,
    // which fails the check.
    QVERIFY(QMetaObject::invokeMethod(s.panel, "listViewClicked", Q_ARG(QVariant, position)));
}

// Counts tiles whose signalIndex is 0 or more; a negative index marks an empty tile. An object
// that is not a QQuickItem casts to null and counts 0.
int TstSamplePages::filledTiles(QObject *signalList) const
{
    QList<QQuickItem *> tiles;
    collect(qobject_cast<QQuickItem *>(signalList), QStringLiteral("tile"), tiles);
    int filled = 0;
    for (QQuickItem *tile : tiles)
        filled += tile->property("signalIndex").toInt() >= 0 ? 1 : 0;
    return filled;
}

void TstSamplePages::shoot(Session &s, const QString &name)
{
    // Let the previews fetch their pictures and the page animation end.
    QTest::qWait(700);
    // Saves into the shared screenshot directory under the given file name.
    QVERIFY(s.window->grabWindow().save(MainWindowFixture::screenshotPath(name)));
}

void TstSamplePages::sampleProject()
{
    Session s;
    // Logs in to the built-in sample with these credentials; login still requires the success flag
    // to be true.
    login(s, ProjectLoader::sampleProject(), QStringLiteral("anyone"), QStringLiteral("x"));
    const ProjectModel &model = s.core->project().model();
    const QList<QObject *> pages = array(s, "pagearray");
    // pagearray keeps the model's page order: each page object's id matches pageDataList at the
    // same index.
    QCOMPARE(pages.size(), model.pageDataList.size());
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages.at(i)->property("id").toString(), model.pageDataList.at(i).id);
    // Right after login only the first page is visible.
    QCOMPARE(visiblePages(s), QList<int>{0});
    // The page list lists every page of the open account.
    QCOMPARE(s.core->project().pageNames().size(), 3);

    const QList<QObject *> previews = array(s, "previewarray");
    QVERIFY(!previews.isEmpty());
    // For each position, the loop shows that page, checks that exactly it is visible and that the
    // core reports the same current page, waits until its previews have a filled tile, and then
    // grabs it.
    for (int position = 0; position < pages.size(); ++position) {
        showPosition(s, position);
        QCOMPARE(visiblePages(s), QList<int>{position});
        QCOMPARE(s.core->currentPage(), position);
        for (QObject *preview : previews) {
            // A preview can belong to a page either as a QObject child or through its QML parent
            // property, so both are tried.
            if (preview->parent() == pages.at(position) ||
                preview->property("parent").value<QObject *>() == pages.at(position))
                QTRY_VERIFY(filledTiles(preview) > 0);
        }
        // Screenshot names count pages from 1, so position 0 is saved as pages-sample-page1.png.
        shoot(s, QStringLiteral("pages-sample-page%1.png").arg(position + 1));
    }
}

void TstSamplePages::fixtureProject()
{
    Session s;
    // Uses the fixture's User block, op / pw, whose PageList is 30|99|10.
    login(s, ProjectFixture::project(kFixture), QStringLiteral("op"), QStringLiteral("pw"));
    const QList<QObject *> pages = array(s, "pagearray");
    // All three Page blocks become page objects in project order (ids 10, 20, 30), whether or not
    // the user may open them.
    QCOMPARE(pages.size(), 3);
    // The first page in page order that the user may open: id 10.
    QCOMPARE(visiblePages(s), QList<int>{0});
    // pageNames follows the user's PageList order, 30 then 10. It drops 99, which names no page,
    // and lacks 20, which is not listed.
    QCOMPARE(s.core->project().pageNames(),
             (QStringList{QStringLiteral("Sources"), QStringLiteral("Overview")}));
    const QList<QObject *> previews = array(s, "previewarray");
    // There is one preview per Preview block: pv10 on page id 10, then pv30 on page id 30.
    QCOMPARE(previews.size(), 2);
    // Cameras: two signals and the multi-signal; Computers: three signals.
    QTRY_COMPARE(filledTiles(previews.at(0)), 3);
    shoot(s, QStringLiteral("pages-fixture-real-page10.png"));

    // Position 0 of the page list is "Sources", id 30; position 1 is
    // "Overview", id 10: the id without a page shifts nothing.
    showPosition(s, 0);
    // id 30 is the third Page block, so pagearray index 2 becomes the visible one.
    QCOMPARE(visiblePages(s), QList<int>{2});
    // pv30 lists group 0 only: Cameras' two signals and the multi-signal give 3 tiles.
    QTRY_COMPARE(filledTiles(previews.at(1)), 3);
    const QList<QObject *> lists = array(s, "listarray");
    // There are two List blocks: the top-level pagelist and names on page 30.
    QCOMPARE(lists.size(), 2);
    shoot(s, QStringLiteral("pages-fixture-real-page30.png"));
    showPosition(s, 1);
    // Position 1 maps to Overview, id 10, which is pagearray index 0.
    QCOMPARE(visiblePages(s), QList<int>{0});
    // The page the user may not open is never shown.
    showPosition(s, 2);
    // Position 2 is past the two-entry page list, so the visible page stays at index 0.
    QCOMPARE(visiblePages(s), QList<int>{0});
}

QTEST_MAIN(TstSamplePages)
#include "tst_samplepages.moc"
