// The operator's buttons, slider and matrix on the real pages, end to end:
// the real core object and main window (client 192.0.2.1) log in to the
// fake node of the peer namespace (192.0.2.2), which serves the sample
// project with its device scripts aimed at the node's command port, so
// that every payload a widget sends lands in the node's journal.

#include "ImServerApi.h"
#include "MainWindowFixture.h"
#include "NetnsGuard.h"
#include "NodeWindow.h"
#include "ProjectBuilder.h"
#include "QuickItems.h"

#include <QDir>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

class TstWidgetsE2e : public QObject, private NodeWindow
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void sliderDragSendsItsScriptAndStatus();
    void pageButtonShowsItsPage();
    void twoStateButtonSendsEachStatesBytes();
    void momentaryButtonSendsItsScriptsInOrder();
    void matrixCrosspointSendsItsCommandAndStatus();

private:
    QQuickItem *named(const char *name) const { return main.item(name); }
    // The widget on screen whose "uuid" is uuid.
    QQuickItem *widget(const QString &uuid) const { return main.shownWidget(uuid); }
    void click(QQuickItem *item);
    void showPage(const char *pageButton, int index);
    // What the node received after the first `from` journal lines.
    QList<QByteArray> journalFrom(int from);
    void screenshot(const char *name);
};

void TstWidgetsE2e::initTestCase()
{
    NetnsGuard::require();
    const QByteArray project = ProjectBuilder::sampleOnTheTestLink();
    QVERIFY2(!project.isEmpty(), "the sample project lacks a device these tests drive");
    // Nothing cached: the pack and the project come from the node.
    QVERIFY(open(project, QSize(1280, 720)));

    named("tf_localIp")->setProperty("text", QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR")));
    named("tf_sIp")->setProperty("text", QString());
    QSignalSpy loggedIn(api, &ImServerApi::callQmlLogin);
    QVERIFY(main.login(QStringLiteral("operator"), QStringLiteral("secret")));
    QTRY_COMPARE_WITH_TIMEOUT(loggedIn.count(), 1, 20000);
    QCOMPARE(loggedIn.first().first().toBool(), true);
    QTRY_VERIFY(named("panel1")->isVisible());
    QTRY_COMPARE(named("panel1")->property("opacity").toDouble(), 1.0);
    QTRY_VERIFY(widget(QStringLiteral("volume1")));
}

void TstWidgetsE2e::cleanupTestCase()
{
    close();
}

void TstWidgetsE2e::click(QQuickItem *item)
{
    QVERIFY(main.click(item));
}

void TstWidgetsE2e::showPage(const char *pageButton, int index)
{
    click(widget(QString::fromLatin1(pageButton)));
    const QList<QObject *> pages = MainWindowFixture::widgetList(named("panel1"), "pagearray");
    QVERIFY(index < pages.size());
    QTRY_VERIFY(pages.at(index)->property("visible").toBool());
    for (int i = 0; i < pages.size(); ++i) {
        if (i != index)
            QVERIFY(!pages.at(i)->property("visible").toBool());
    }
}

QList<QByteArray> TstWidgetsE2e::journalFrom(int from)
{
    return fake.journal().mid(from);
}

void TstWidgetsE2e::screenshot(const char *name)
{
    QVERIFY(main.shoot(QString::fromLatin1(name)));
}

void TstWidgetsE2e::sliderDragSendsItsScriptAndStatus()
{
    showPage("pagebtn1", 0);
    QQuickItem *slider = widget(QStringLiteral("volume1"));
    QVERIFY(slider);
    QQuickItem *knob = slider->findChild<QQuickItem *>(QStringLiteral("knobArea"));
    QVERIFY(knob);
    QCOMPARE(slider->property("value").toDouble(), 0.0);
    const int before = fake.journal().size();

    // The knob dragged to three quarters of the bar with real mouse events.
    const QPoint from = QuickItems::centre(knob);
    const QPoint to = slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2)).toPoint();
    QTest::mousePress(main.window(), Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(main.window(), from + (to - from) * i / steps, 10);
    QTest::mouseRelease(main.window(), Qt::LeftButton, Qt::NoModifier, to, 10);
    const double value = slider->property("value").toDouble();
    QVERIFY2(value > 60 && value < 90, qPrintable(QString::number(value)));

    // Each step of the drag sends its value; the release sends the last one
    // again and announces and stores it.
    const QByteArray last = "{SetAoVolume;" + QByteArray::number(value, 'g', 6) + "}";
    const QByteArray status = "{SetStatus;S_volume1_" + QByteArray::number(value, 'g', 6) + "}";
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains(status), 5000);
    const QList<QByteArray> sent = journalFrom(before);
    QList<QByteArray> volumes;
    for (const QByteArray &line : sent) {
        if (line.startsWith("{SetAoVolume;"))
            volumes << line;
    }
    QVERIFY2(volumes.size() >= 2, sent.join(' ').constData());
    QCOMPARE(volumes.last(), last);
    QCOMPARE(volumes.at(volumes.size() - 2), last);
    QVERIFY(sent.contains("{SaveClientInfo;volume1,S_volume1_" + QByteArray::number(value, 'g', 6) + "}"));
    // The slider was built at its minimum and refreshed silently: nothing
    // before the drag drove the device.
    QVERIFY(!fake.journal().mid(0, before).contains("{SetAoVolume;0}"));
    screenshot("widgets-e2e-slider.png");
}

void TstWidgetsE2e::pageButtonShowsItsPage()
{
    showPage("pagebtn3", 2);
    QTRY_VERIFY(widget(QStringLiteral("light1")));
    QVERIFY(widget(QStringLiteral("audiomx")));
    QVERIFY(!widget(QStringLiteral("volume1")));
    showPage("pagebtn1", 0);
    QTRY_VERIFY(widget(QStringLiteral("volume1")));
    QVERIFY(!widget(QStringLiteral("light1")));
}

void TstWidgetsE2e::twoStateButtonSendsEachStatesBytes()
{
    showPage("pagebtn3", 2);
    QQuickItem *light = widget(QStringLiteral("light1"));
    QVERIFY(light);
    QVERIFY(!light->property("checked").toBool());

    // On: the first state's hex script, byte for byte, then the status.
    int before = fake.journal().size();
    click(light);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains("{SetStatus;B_light1_1}"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains(QByteArray::fromHex("a50101005a")), 5000);
    QVERIFY(light->property("checked").toBool());
    QVERIFY(!journalFrom(before).contains(QByteArray::fromHex("a50101015a")));

    // Off: the second state's script.
    before = fake.journal().size();
    click(light);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains("{SetStatus;B_light1_0}"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains(QByteArray::fromHex("a50101015a")), 5000);
    QVERIFY(!light->property("checked").toBool());
    QVERIFY(!journalFrom(before).contains(QByteArray::fromHex("a50101005a")));
}

void TstWidgetsE2e::momentaryButtonSendsItsScriptsInOrder()
{
    showPage("pagebtn3", 2);
    QQuickItem *allOn = widget(QStringLiteral("allon"));
    QVERIFY(allOn);
    const int before = fake.journal().size();
    click(allOn);

    // The three scripts of its pressed state, in their order; a momentary
    // button stores no state.
    const QList<QByteArray> expected{QByteArray::fromHex("a50121015a"), QByteArray::fromHex("a50101015a"),
                                     QByteArray::fromHex("a50111015a")};
    QList<QByteArray> hex;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            hex.clear();
            for (const QByteArray &line : journalFrom(before)) {
                if (line.startsWith(char(0xa5)))
                    hex << line;
            }
            return hex.size() >= expected.size();
        }(),
        5000);
    QCOMPARE(hex, expected);
    for (const QByteArray &line : journalFrom(before))
        QVERIFY2(!line.contains("B_allon"), line.constData());
}

void TstWidgetsE2e::matrixCrosspointSendsItsCommandAndStatus()
{
    showPage("pagebtn3", 2);
    QQuickItem *matrix = widget(QStringLiteral("audiomx"));
    QVERIFY(matrix);
    QQuickItem *cell = crosspoint(matrix, 1, 0);
    QVERIFY(cell);
    QVERIFY(!cell->property("checked").toBool());
    int before = fake.journal().size();

    // Row 2 of column 1: the cell's "on" command with the entries' codes,
    // the matrix's value announced to the group and stored in the node. The
    // node has never stored this matrix and answers its query with
    // nothing: the value is stored once that silence has lasted.
    click(cell);
    const QByteArray on = "{MatrixOn;2;1}";
    const QByteArray value = "M_audiomx_1_-1_-1_-1";
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains(on), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains("{SetStatus;" + value + "}"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains("{SaveClientInfo;audiomx," + value + "}"), 15000);
    QVERIFY(cell->property("checked").toBool());
    screenshot("widgets-e2e-matrix.png");

    // A preset saved through the tool bar's dialog: stored in the node with
    // the value, read back, and listed.
    click(matrix->findChild<QQuickItem *>(QStringLiteral("btPreset")));
    QQuickItem *dialog = matrix->findChild<QQuickItem *>(QStringLiteral("presetDialog"));
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->property("opacity").toDouble(), 1.0);
    QObject *model = dialog->findChild<QObject *>(QStringLiteral("presetModel"));
    QVERIFY(model);
    QCOMPARE(model->property("count").toInt(), 0);
    click(dialog->findChild<QQuickItem *>(QStringLiteral("btSave")));
    QQuickItem *save = dialog->findChild<QQuickItem *>(QStringLiteral("saveDialog"));
    QVERIFY(save);
    QTRY_COMPARE(save->property("opacity").toDouble(), 1.0);
    QQuickItem *name = save->findChild<QQuickItem *>(QStringLiteral("presetName"));
    QVERIFY(name);
    click(name);
    QTRY_VERIFY(name->hasActiveFocus());
    for (const char ch : QByteArray("Morning"))
        QTest::keyClick(main.window(), ch);
    QCOMPARE(name->property("text").toString(), QStringLiteral("Morning"));
    before = fake.journal().size();
    click(save->findChild<QQuickItem *>(QStringLiteral("btOk")));
    QCOMPARE(dialog->property("refusal").toString(), QString());
    const QByteArray stored = "{SaveClientInfo;audiomx," + value + "&*Morning*&_1_-1_-1_-1}";
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains(stored), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains("{GetClientInfo;audiomx}"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(model->property("count").toInt(), 1, 5000);
    QJSValue row;
    QVERIFY(QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, 0)));
    QCOMPARE(row.property(QStringLiteral("name")).toString(), QStringLiteral("Morning"));
    QTRY_VERIFY(!dialog->isVisible());

    // Switched off, then the preset recalled from the list: the crosspoint
    // is on again, its "on" command goes out and the value is stored with
    // the preset.
    before = fake.journal().size();
    click(cell);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains("{MatrixOff;2;1}"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        journalFrom(before).contains("{SaveClientInfo;audiomx,M_audiomx_-1_-1_-1_-1&*Morning*&_1_-1_-1_-1}"),
        5000);
    QVERIFY(!cell->property("checked").toBool());
    click(matrix->findChild<QQuickItem *>(QStringLiteral("btPreset")));
    QTRY_COMPARE(dialog->property("opacity").toDouble(), 1.0);
    QQuickItem *list = dialog->findChild<QQuickItem *>(QStringLiteral("presetList"));
    QVERIFY(list);
    before = fake.journal().size();
    QTest::mouseClick(main.window(), Qt::LeftButton, Qt::NoModifier,
                      list->mapToScene(QPointF(list->width() / 2, 17)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains(stored), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(journalFrom(before).contains(on), 5000);
    QVERIFY(cell->property("checked").toBool());
    screenshot("widgets-e2e-matrix-presets.png");
    QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
    QTRY_VERIFY(!dialog->isVisible());
}

QTEST_MAIN(TstWidgetsE2e)
#include "tst_widgets_e2e.moc"
