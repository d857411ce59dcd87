// The real main.qml and work area on the generated fake core answering from
// a real project (loader, widget parser, model queries and page
// permissions): the built-in sample project and a fixture
// project of several pages become pages, each page is shown in turn and
// grabbed into the screenshot directory.

#include "AppStartup.h"
#include "MainWindowFixture.h"
#include "ProjectBuilder.h"
#include "ProjectCore.h"
#include "ProjectLoader.h"
#include "QuickItems.h"

#include <QQuickItem>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace
{

// Three pages whose ids are not their positions, an operator allowed two of
// them (and an id that names no page), signal lists on every page.
QByteArray fixture()
{
    using B = ProjectBuilder;
    auto pageTitle = [](const char *text) { return B::textWidget("320,110,800x50", text); };
    return ProjectBuilder()
        .signal(QStringLiteral(
            "10.0.0.1-0,Camera 1,udp://224.168.0.1:30010,udp://224.168.0.1:30011,224.168.2.2:30001"))
        .signal(QStringLiteral(
            "10.0.0.2-0,Camera 2,udp://224.168.0.2:30010,udp://224.168.0.2:30011,224.168.2.2:30002"))
        .signal(QStringLiteral(
            "10.0.0.3-0,Lectern PC,udp://224.168.0.3:30010,udp://224.168.0.3:30011,224.168.2.2:30003"))
        .signal(QStringLiteral(
            "10.0.0.4-0,Laptop,udp://224.168.0.4:30010,udp://224.168.0.4:30011,224.168.2.2:30004"))
        .signal(QStringLiteral(
            "10.0.0.5-0,Conference,udp://224.168.0.5:30010,udp://224.168.0.5:30011,224.168.2.2:30005"))
        .multiSignal(QStringLiteral("Cameras 1x2,10.0.0.1-0|10.0.0.2-0"))
        .group(QStringLiteral("Cameras"), QStringLiteral("10.0.0.1-0,10.0.0.2-0"), QStringLiteral("0"))
        .group(QStringLiteral("Computers"), QStringLiteral("10.0.0.3-0,10.0.0.4-0,10.0.0.5-0"), QString())
        .user(QStringLiteral("op"), QStringLiteral("pw"), QStringLiteral("30|99|10"))
        .widget(B::bkRect("0,0,1920x1080", {{"Mode", "1"},
                                            {"EgWidth", "0"},
                                            {"EgClr", nullptr},
                                            {"Clr", "10,24,48"},
                                            {"Clr2", "2,6,14"},
                                            {"Layer", "0"}}))
        .widget(B::textWidget("40,15,800x60", "Fixture project",
                              {{"Clr", "113,244,248"}, {"Angle", "0"}, {"TextH", "36"}}))
        .widget(B::listWidget("pagelist", "20,110,260x400", {{"PageSwitch", "1"}}))
        .page(QStringLiteral("10"), QStringLiteral("Overview"),
              {pageTitle("Overview (id 10)"),
               B::previewWidget("pv10", "320,180,1560x400", {{"GroupList", "0,1"}})})
        .page(QStringLiteral("20"), QStringLiteral("Hidden"), {pageTitle("Hidden (id 20)")})
        .page(QStringLiteral("30"), QStringLiteral("Sources"),
              {pageTitle("Sources (id 30)"),
               B::listWidget("names", "320,180,400x600",
                             {{"GroupList", "1"},
                              {"PosEn", "1"},
                              {"ScrollW", "6"},
                              {"ScrollClr", "88,199,238"},
                              {"ScrollTrans", "0"}}),
               B::previewWidget("pv30", "1500,180,380x880", {{"Mode", "1"}, {"WinNum", "3"}})})
        .bytes();
}

} // namespace

class TstSamplePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sampleProject();
    void fixtureProject();
    void oneLanguageARun();
    void sampleWallsTitleClearOfTheToolbar();

private:
    struct Session {
        std::unique_ptr<ProjectCore> core;
        MainWindowFixture main;
        QQuickItem *panel = nullptr;
    };
    // main.qml on a core holding project, logged in as name / password.
    void login(Session &s, const QByteArray &project, const QString &name, const QString &password);
    QList<QObject *> array(Session &s, const char *name) const
    {
        return MainWindowFixture::widgetList(s.panel, name);
    }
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
    s.core = std::make_unique<ProjectCore>(project);
    // A 1280 x 720 screen area, as a small operator screen.
    QVERIFY(s.main.open(s.core->core(), QSize(1280, 721)));
    s.panel = s.main.item("panel1");
    QVERIFY(s.panel);
    QSignalSpy loggedIn(&s.core->project().loader(), &ProjectLoader::callQmlLogin);
    QVERIFY(s.main.login(name, password));
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 5000);
    QCOMPARE(loggedIn.first().first().toBool(), true);
    QTRY_VERIFY(s.panel->isVisible());
}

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
    QVERIFY(QMetaObject::invokeMethod(s.panel, "listViewClicked", Q_ARG(QVariant, position)));
}

int TstSamplePages::filledTiles(QObject *signalList) const
{
    int filled = 0;
    for (QQuickItem *item : QuickItems::below(qobject_cast<QQuickItem *>(signalList))) {
        if (item->objectName() == QLatin1String("tile") && item->property("signalIndex").toInt() >= 0)
            ++filled;
    }
    return filled;
}

void TstSamplePages::shoot(Session &s, const QString &name)
{
    // The fixture waits for the previews' pictures and the page animation.
    QVERIFY(s.main.shoot(name));
}

void TstSamplePages::sampleProject()
{
    Session s;
    login(s, ProjectLoader::sampleProject(), QStringLiteral("anyone"), QStringLiteral("x"));
    const ProjectModel &model = s.core->project().model();
    const QList<QObject *> pages = array(s, "pagearray");
    QCOMPARE(pages.size(), model.pageDataList.size());
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages.at(i)->property("id").toString(), model.pageDataList.at(i).id);
    QCOMPARE(visiblePages(s), QList<int>{0});
    // The page list lists every page of the open account.
    QCOMPARE(s.core->project().pageNames().size(), 3);

    const QList<QObject *> previews = array(s, "previewarray");
    QVERIFY(!previews.isEmpty());
    for (int position = 0; position < pages.size(); ++position) {
        showPosition(s, position);
        QCOMPARE(visiblePages(s), QList<int>{position});
        QCOMPARE(s.core->currentPage(), position);
        for (QObject *preview : previews) {
            if (preview->parent() == pages.at(position) ||
                preview->property("parent").value<QObject *>() == pages.at(position))
                QTRY_VERIFY(filledTiles(preview) > 0);
        }
        shoot(s, QStringLiteral("pages-sample-page%1.png").arg(position + 1));
    }
}

void TstSamplePages::fixtureProject()
{
    Session s;
    login(s, fixture(), QStringLiteral("op"), QStringLiteral("pw"));
    const QList<QObject *> pages = array(s, "pagearray");
    QCOMPARE(pages.size(), 3);
    // The first page in page order that the user may open: id 10.
    QCOMPARE(visiblePages(s), QList<int>{0});
    QCOMPARE(s.core->project().pageNames(),
             (QStringList{QStringLiteral("Sources"), QStringLiteral("Overview")}));
    const QList<QObject *> previews = array(s, "previewarray");
    QCOMPARE(previews.size(), 2);
    // Cameras: two signals and the multi-signal; Computers: three signals.
    QTRY_COMPARE(filledTiles(previews.at(0)), 3);
    shoot(s, QStringLiteral("pages-fixture-real-page10.png"));

    // Position 0 of the page list is "Sources", id 30; position 1 is
    // "Overview", id 10: the id without a page shifts nothing.
    showPosition(s, 0);
    QCOMPARE(visiblePages(s), QList<int>{2});
    QTRY_COMPARE(filledTiles(previews.at(1)), 3);
    const QList<QObject *> lists = array(s, "listarray");
    QCOMPARE(lists.size(), 2);
    shoot(s, QStringLiteral("pages-fixture-real-page30.png"));
    showPosition(s, 1);
    QCOMPARE(visiblePages(s), QList<int>{0});
    // The page the user may not open is never shown.
    showPosition(s, 2);
    QCOMPARE(visiblePages(s), QList<int>{0});
}

// This run started without a cached project, so it speaks the built-in
// words to its end, although the sample project it loaded translates them:
// the matrix's preset list, made only when it first opens, says what the
// dialogs made before the login say.
void TstSamplePages::oneLanguageARun()
{
    Session s;
    login(s, ProjectLoader::sampleProject(), QStringLiteral("anyone"), QStringLiteral("x"));
    const QList<QObject *> matrices = array(s, "matrixarray");
    QVERIFY(!matrices.isEmpty());
    QObject *matrix = matrices.first();
    const QList<QObject *> pages = array(s, "pagearray");
    const int page = pages.indexOf(matrix->property("parent").value<QObject *>());
    QVERIFY(page >= 0);
    showPosition(s, page);
    QVariant made;
    QVERIFY(QMetaObject::invokeMethod(matrix, "presetDialog", Q_RETURN_ARG(QVariant, made)));
    auto *presets = qobject_cast<QQuickItem *>(made.value<QObject *>());
    QVERIFY(presets);
    QVERIFY(QMetaObject::invokeMethod(presets, "open"));
    QTRY_COMPARE(presets->opacity(), 1.0);
    auto textOf = [](QObject *parent, const char *name) {
        auto *found = parent->findChild<QObject *>(QLatin1String(name));
        return found ? found->property("text").toString()
                     : QStringLiteral("(no %1)").arg(QLatin1String(name));
    };
    shoot(s, QStringLiteral("pages-sample-matrix-presets.png"));
    // Its save dialog too, made with it.
    auto *save = presets->findChild<QQuickItem *>(QStringLiteral("saveDialog"));
    QVERIFY(save);
    QVERIFY(QMetaObject::invokeMethod(save, "open"));
    QTRY_COMPARE(save->opacity(), 1.0);
    shoot(s, QStringLiteral("pages-sample-matrix-preset-save.png"));
    QCOMPARE(textOf(presets, "btCancel"), QStringLiteral("Cancel"));
    QCOMPARE(save->property("title").toString(), QStringLiteral("Warning"));
    QCOMPARE(textOf(save, "btOk"), QStringLiteral("OK"));
    QCOMPARE(textOf(s.main.item("warning_dialog"), "btCancel"), QStringLiteral("Cancel"));
    QCOMPARE(textOf(s.main.item("warning_dialog"), "btOk"), QStringLiteral("OK"));
}

// The sample's walls: each title stands clear of its wall's toolbar, and
// the toolbar's buttons follow one another at one spacing, the two at the
// far end (refresh, clear) included.
void TstSamplePages::sampleWallsTitleClearOfTheToolbar()
{
    Session s;
    login(s, ProjectLoader::sampleProject(), QStringLiteral("anyone"), QStringLiteral("x"));
    const QList<QObject *> walls = array(s, "panelarray");
    QCOMPARE(walls.size(), 3);
    for (QObject *object : walls) {
        auto *wall = qobject_cast<QQuickItem *>(object);
        QVERIFY(wall);
        // Its page shown (the open account has every page, in page order).
        const int page = array(s, "pagearray").indexOf(wall->parentItem());
        QVERIFY(page >= 0);
        showPosition(s, page);
        const QString title = wall->property("textMap").toMap().value(QStringLiteral("name")).toString();
        QVERIFY(!title.isEmpty());
        QRectF titleRect;
        QList<QRectF> buttons;
        for (QQuickItem *item : QuickItems::below(wall)) {
            if (item->property("text").toString() == title && item->parentItem() == wall)
                titleRect = item->mapRectToItem(wall, QRectF(0, 0, item->width(), item->height()));
            if (item->objectName().startsWith(QLatin1String("bt_")) && item->isVisible() &&
                item->width() > 0 && item->inherits("QQuickAbstractButton"))
                buttons.append(item->mapRectToItem(wall, QRectF(0, 0, item->width(), item->height())));
        }
        shoot(s, QStringLiteral("pages-sample-wall-%1.png").arg(walls.indexOf(object)));
        QVERIFY2(!titleRect.isEmpty(), qPrintable(title));
        QCOMPARE(buttons.size(), 5);
        std::sort(buttons.begin(), buttons.end(),
                  [](const QRectF &a, const QRectF &b) { return a.x() < b.x(); });
        const qreal spacing = buttons.at(1).left() - buttons.at(0).right();
        for (int i = 0; i < buttons.size(); ++i) {
            QVERIFY2(!buttons.at(i).intersects(titleRect),
                     qPrintable(QStringLiteral("%1: button %2 under the title").arg(title).arg(i)));
            if (i > 0)
                QVERIFY2(qAbs(buttons.at(i).left() - buttons.at(i - 1).right() - spacing) < 1,
                         qPrintable(QStringLiteral("%1: gap %2 is %3, not %4")
                                        .arg(title)
                                        .arg(i)
                                        .arg(buttons.at(i).left() - buttons.at(i - 1).right())
                                        .arg(spacing)));
        }
    }
}

QTEST_MAIN(TstSamplePages)
#include "tst_samplepages.moc"
