// The operator's whole road in one window, with the engine-warning watch
// on: the real core object and main window (client 192.0.2.1) log in to
// the fake node of the peer namespace (192.0.2.2), visit every page, drag a
// signal onto a wall, press or drag every kind of widget, open the scene
// list, the wall's dialogs, the work-area menu and each dialog it opens,
// answer an alarm, log out, log in as a second operator with fewer pages
// and try a page that operator may not see, log in to a new project, and
// quit. Every engine warning on the way fails the step it came in; the
// steps check only what they need to go on.

#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "NodeWindow.h"
#include "ProjectBuilder.h"
#include "ProjectLoader.h"
#include "QuickItems.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace
{

// The sample project on the test link (ProjectBuilder::sampleOnTheTestLink)
// with two operators: "operator" sees every page, "guest" the second and
// the third only.
QByteArray sampleWithTwoOperators()
{
    QByteArray project = ProjectBuilder::sampleOnTheTestLink();
    const int ui = project.indexOf("\r\nUI{");
    if (project.isEmpty() || ui < 0)
        return QByteArray();
    project.insert(ui + 2, "User{\r\nName=operator\r\nPassword=secret\r\nPageList=1|2|3\r\n}\r\n"
                           "User{\r\nName=guest\r\nPassword=guest\r\nPageList=2|3\r\n}\r\n");
    return project;
}

// Another project: one page with a title and a page button.
QByteArray newProject()
{
    using B = ProjectBuilder;
    return ProjectBuilder()
        .signal(QStringLiteral(
            "192.0.2.2-0,Camera 1,udp://224.168.0.1:30010,udp://224.168.0.1:30011,224.168.2.2:30001"))
        .group(QStringLiteral("Cameras"), QStringLiteral("192.0.2.2-0"), QString())
        .user(QStringLiteral("operator"), QStringLiteral("secret"), QStringLiteral("7"))
        .widget(B::textWidget("40,15,800x60", "New project"))
        .page(QStringLiteral("7"), QStringLiteral("Only page"),
              {B::textWidget("320,110,800x50", "The only page"),
               B::previewWidget("pv7", "320,180,1560x400", {{"GroupList", "0"}})})
        .bytes();
}

} // namespace

class TstOperatorRoad : public QObject, private NodeWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void logIn();
    void everyPage();
    void dragToTheWall();
    void everyWidgetKind();
    void wallDialogsAndSceneList();
    void menuAndItsDialogs();
    void alarm();
    void logOut();
    void secondOperatorWithFewerPages();
    void newProject();
    void quit();

private:
    QQuickItem *named(const char *name) const { return main.item(name); }
    QQuickItem *widget(const char *uuid) const { return main.shownWidget(QString::fromLatin1(uuid)); }
    // The first item below item named name that is visible, or else the first one.
    QQuickItem *within(QQuickItem *item, const char *name) const;
    QList<QObject *> pages() const { return MainWindowFixture::widgetList(named("panel1"), "pagearray"); }
    void click(QQuickItem *item);
    // The first login types into the fields and presses OK; a later one
    // fills the fields and submits, whatever is left over the login screen.
    void login(const char *user, const char *password, bool typed = false);
    void showPage(const char *pageButton, int index);
    // Waits until dialog is fully open.
    void opened(QQuickItem *dialog);
    // Presses the button of dialog named button and waits until it has closed.
    void closeBy(QQuickItem *dialog, const char *button);
    void openMenu();
    // The page area's toolbar button name of the wall view on screen.
    QQuickItem *wallButton(const char *name) const;
    // The first wall view on screen.
    QQuickItem *wall() const { return QuickItems::visibleOfType(main.window()->contentItem(), "VScreen"); }
    // A press at from, moves by way of via to to, and the release there;
    // carries: the drag picture must follow the pointer before the release.
    void drag(const QPoint &from, const QPoint &to, const QPoint &via, bool carries = false);
};

void TstOperatorRoad::initTestCase()
{
    NetnsGuard::require();
    const QByteArray project = sampleWithTwoOperators();
    QVERIFY2(!project.isEmpty(), "the sample project lacks a device the road drives");
    QVERIFY(open(project, QSize(1280, 720)));
}

void TstOperatorRoad::cleanupTestCase()
{
    close();
}

QQuickItem *TstOperatorRoad::within(QQuickItem *item, const char *name) const
{
    QQuickItem *first = nullptr;
    for (QQuickItem *i :
         item ? item->findChildren<QQuickItem *>(QString::fromLatin1(name)) : QList<QQuickItem *>()) {
        if (i->isVisible())
            return i;
        if (!first)
            first = i;
    }
    return first;
}

void TstOperatorRoad::click(QQuickItem *item)
{
    QVERIFY(item);
    QVERIFY(main.click(item));
}

void TstOperatorRoad::login(const char *user, const char *password, bool typed)
{
    QQuickItem *box = named("login");
    QTRY_VERIFY(box->isVisible());
    QSignalSpy loggedIn(api, &ImServerApi::callQmlLogin);
    const QString address = QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"));
    if (typed) {
        QVERIFY(main.typeInto("tf_localIp", address));
        QVERIFY(main.typeInto("tf_sIp", QString()));
        QVERIFY(main.typeInto("tf_user", QString::fromLatin1(user)));
        QVERIFY(main.typeInto("tf_password", QString::fromLatin1(password)));
        QVERIFY(main.click("rb_ok"));
    } else {
        named("tf_localIp")->setProperty("text", address);
        named("tf_sIp")->setProperty("text", QString());
        named("tf_user")->setProperty("text", QString::fromLatin1(user));
        named("tf_password")->setProperty("text", QString::fromLatin1(password));
        QVERIFY(QMetaObject::invokeMethod(box, "submit"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 20000);
    QCOMPARE(loggedIn.first().first().toBool(), true);
    QTRY_VERIFY(named("panel1")->isVisible());
    QTRY_COMPARE(named("panel1")->property("opacity").toDouble(), 1.0);
}

void TstOperatorRoad::showPage(const char *pageButton, int index)
{
    click(widget(pageButton));
    QTRY_VERIFY(pages().value(index) && pages().value(index)->property("visible").toBool());
}

void TstOperatorRoad::opened(QQuickItem *dialog)
{
    QVERIFY(dialog);
    QTRY_VERIFY2(dialog->isVisible(), qPrintable(dialog->objectName() + QLatin1Char(' ') +
                                                 QString::fromLatin1(dialog->metaObject()->className())));
    QTRY_COMPARE(dialog->property("opacity").toDouble(), 1.0);
}

void TstOperatorRoad::closeBy(QQuickItem *dialog, const char *button)
{
    opened(dialog);
    click(within(dialog, button));
    QTRY_VERIFY2(!dialog->isVisible(),
                 qPrintable(dialog->objectName() + QLatin1Char(' ') + QString::fromLatin1(button)));
}

void TstOperatorRoad::openMenu()
{
    QQuickItem *menu = named("p_menu");
    QVERIFY(menu);
    if (!menu->isVisible() || menu->width() < 130)
        click(named("bt_menu"));
    QTRY_VERIFY(menu->isVisible() && menu->width() == 130);
}

QQuickItem *TstOperatorRoad::wallButton(const char *name) const
{
    for (QQuickItem *item : QuickItems::below(wall())) {
        if (item->objectName() == QLatin1String(name) && item->isVisible())
            return item;
    }
    return nullptr;
}

void TstOperatorRoad::drag(const QPoint &from, const QPoint &to, const QPoint &via, bool carries)
{
    QQuickWindow *window = main.window();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 20;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + (via - from) * i / steps, 10);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, via + (to - via) * i / steps, 10);
    const bool carried = named("followArea")->isVisible();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to, 10);
    QVERIFY(carried || !carries);
}

void TstOperatorRoad::logIn()
{
    login("operator", "secret", true);
    QCOMPARE(pages().size(), 3);
    QTRY_VERIFY(widget("volume1"));
}

void TstOperatorRoad::everyPage()
{
    showPage("pagebtn2", 1);
    QTRY_VERIFY(widget("pv2"));
    showPage("pagebtn3", 2);
    QTRY_VERIFY(widget("audiomx"));
    // The page list's rows switch pages too.
    QQuickItem *list = widget("pagelist");
    QVERIFY(list);
    QVERIFY(QMetaObject::invokeMethod(named("panel1"), "listViewClicked", Q_ARG(QVariant, 1)));
    QTRY_VERIFY(pages().at(1)->property("visible").toBool());
    showPage("pagebtn1", 0);
    QTRY_VERIFY(wall());
}

void TstOperatorRoad::dragToTheWall()
{
    QQuickItem *can = within(wall(), "can");
    QVERIFY(can);
    QQuickItem *tile = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (QQuickItem *i : main.items()) {
                if (i->objectName() == QLatin1String("tile") && i->isVisible() && i->width() > 0 &&
                    i->property("signalIndex").toInt() == 0 && i->property("signalType").toInt() == 0)
                    tile = i;
            }
            return tile != nullptr;
        }(),
        5000);
    // Straight up out of the tile first: moving along the strip scrolls it.
    drag(QuickItems::centre(tile), can->mapToScene(QPointF(can->width() / 4, can->height() / 4)).toPoint(),
         tile->mapToScene(QPointF(tile->width() / 2, -20)).toPoint(), true);
    QTRY_VERIFY(!named("followArea")->isVisible());
}

void TstOperatorRoad::everyWidgetKind()
{
    // Slider: the knob dragged along the bar.
    showPage("pagebtn1", 0);
    QQuickItem *slider = widget("volume1");
    QVERIFY(slider);
    QQuickItem *knob = within(slider, "knobArea");
    QVERIFY(knob);
    const QPoint from = QuickItems::centre(knob);
    drag(from, slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2)).toPoint(), from);
    QTRY_VERIFY(slider->property("value").toDouble() > 0);
    // Search box: typed into.
    QQuickItem *search = nullptr;
    for (QQuickItem *i : main.items()) {
        if (i->objectName() == QLatin1String("input") && i->isVisible() && i->width() > 0)
            search = i;
    }
    QVERIFY(search);
    click(search);
    QTRY_VERIFY(search->hasActiveFocus());
    QTest::keyClick(main.window(), '1');
    QTest::keyClick(main.window(), Qt::Key_Backspace);
    // Level meter, text and preview tiles: pressed.
    click(widget("level1"));
    click(widget("pv1"));

    // Buttons: a two-state one each way, a momentary one.
    showPage("pagebtn3", 2);
    QQuickItem *light = widget("light1");
    QVERIFY(light);
    const bool wasChecked = light->property("checked").toBool();
    click(light);
    QTRY_VERIFY(light->property("checked").toBool() != wasChecked);
    click(light);
    QTRY_COMPARE(light->property("checked").toBool(), wasChecked);
    click(widget("allon"));

    // Matrix: a crosspoint on and off, its preset dialog and the dialogs it
    // opens.
    QQuickItem *matrix = widget("audiomx");
    QVERIFY(matrix);
    QQuickItem *cell = crosspoint(matrix, 1, 0);
    QVERIFY(cell);
    click(cell);
    QTRY_VERIFY(cell->property("checked").toBool());
    click(cell);
    QTRY_VERIFY(!cell->property("checked").toBool());
    click(within(matrix, "btPreset"));
    QQuickItem *presets = within(matrix, "presetDialog");
    QVERIFY(presets);
    opened(presets);
    click(within(presets, "btSave"));
    closeBy(within(presets, "saveDialog"), "btCancel");
    if (presets->isVisible())
        closeBy(presets, "btCancel");
}

void TstOperatorRoad::wallDialogsAndSceneList()
{
    showPage("pagebtn1", 0);
    QVERIFY(wall());
    // The wall's toolbar: the scene list, the layouts, the subtitle and the
    // clear warning; each opened and closed.
    click(wallButton("bt_preset"));
    closeBy(named("p_list"), "bt_exit");
    click(wallButton("bt_line"));
    closeBy(named("dio_line"), "btCancel");
    click(wallButton("bt_clear"));
    closeBy(named("clear_dialog"), "btCancel");
    QQuickItem *osd = QuickItems::visibleOfType(main.window()->contentItem(), "VNOSDDialog");
    click(wallButton("bt_osd"));
    QTRY_VERIFY((osd = QuickItems::visibleOfType(main.window()->contentItem(), "VNOSDDialog")));
    closeBy(osd, "bt_cancle");
    click(wallButton("bt_refresh"));
}

void TstOperatorRoad::menuAndItsDialogs()
{
    // The menu's logout and exit warnings, each cancelled.
    openMenu();
    click(named("bt_user"));
    closeBy(named("logout_dialog"), "btCancel");
    openMenu();
    click(named("bt_exit"));
    closeBy(named("exit_dialog"), "btCancel");
    // The menu folded again.
    openMenu();
    click(named("bt_menu"));
    QTRY_VERIFY(!named("p_menu")->isVisible() || named("p_menu")->width() == 0);
}

void TstOperatorRoad::alarm()
{
    // An audio alarm to the event group, answered OK.
    QQuickItem *dialog = named("audio_event_select");
    QVERIFY(dialog);
    QVERIFY(fake.command("FakeGroup",
                         R"(224.169.1.1;41237;{"data":{"eventID":"31","name":"Fire","next_time":5},)"
                         R"("request":"ActiveAudio"})"));
    opened(dialog);
    click(within(dialog, "bt_ok"));
    QTRY_VERIFY(!dialog->isVisible());
}

void TstOperatorRoad::logOut()
{
    openMenu();
    click(named("bt_user"));
    QQuickItem *dialog = named("logout_dialog");
    opened(dialog);
    click(within(dialog, "btOk"));
    QTRY_VERIFY(named("login")->isVisible());
    QTRY_VERIFY(!named("panel1")->isVisible() || pages().isEmpty());
}

void TstOperatorRoad::secondOperatorWithFewerPages()
{
    login("guest", "guest");
    // Pages 2 and 3 only; page 1's button is refused with a warning.
    QTRY_VERIFY(widget("pv2") || widget("audiomx"));
    QVERIFY(!widget("volume1"));
    QQuickItem *button = widget("pagebtn1");
    QVERIFY(button);
    click(button);
    QQuickItem *refusal = named("warning_dialog");
    opened(refusal);
    QVERIFY(!widget("volume1"));
    closeBy(refusal, "btOk");
    showPage("pagebtn3", 2);
    logOut();
}

void TstOperatorRoad::newProject()
{
    // The node serves another project; the next login builds its pages.
    QVERIFY(serve(::newProject()));
    login("operator", "secret");
    QTRY_COMPARE(pages().size(), 1);
    QTRY_VERIFY(widget("pv7"));
    QVERIFY(!widget("volume1"));
}

void TstOperatorRoad::quit()
{
    QSignalSpy quitting(main.engine(), &QQmlEngine::quit);
    openMenu();
    click(named("bt_exit"));
    QQuickItem *dialog = named("exit_dialog");
    opened(dialog);
    click(within(dialog, "btOk"));
    QTRY_COMPARE(quitting.count(), 1);
    // The program ends with its engine and window.
    main.close();
}

QTEST_MAIN(TstOperatorRoad)
#include "tst_operatorroad.moc"
