#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>

class QObject;
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;

// The program's main window in a test: the engine set up as the program
// sets it up, look-ups of its items (through QuickItems), mouse clicks and
// screenshots into the screenshot folder of the test run.
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();

    // Loads main.qml into the engine with the core object and a new picture
    // provider; every warning of the engine fails the test function that
    // is running (EngineWarnings). The main window, or nullptr when main.qml gave none.
    static QQuickWindow *load(QQmlApplicationEngine &engine, QObject *core);
    // A file of the "screenshots" folder of the build tree (made when
    // missing), beside the test when it runs outside ctest.
    static QString screenshotPath(const QString &name);

    // The objects of a QML array property.
    static QList<QObject *> objectsOf(const QVariant &array);
    // The objects of one of the work area's lists ("pagearray", "panelarray",
    // ...), which its model "widgets" holds; workArea is the "panel1" item.
    static QList<QObject *> widgetList(const QObject *workArea, const char *list);
    // How many objects that list holds, without reading them: cheap enough
    // to poll while a thousand widgets are being made.
    static int widgetCount(const QObject *workArea, const char *list);

    // Loads main.qml on core in an engine of its own, sized to size when it
    // is given, and waits until the window is shown and its page area is
    // made; false when no window came up. The core object outlives the fixture or its close().
    bool open(QObject *core, const QSize &size = QSize());
    // Deletes the engine and the window, and whatever they left to be
    // deleted later: their warnings come before close() returns.
    void close();

    QQuickWindow *window() const { return window_; }
    QQmlApplicationEngine *engine() const { return engine_.get(); }
    // The item of the window whose objectName is name, or nullptr.
    QQuickItem *item(const char *name) const;
    // Every item of the window.
    QList<QQuickItem *> items() const;
    // The item whose "uuid" is uuid that is on screen: visible, of some
    // width, every ancestor visible too; nullptr when there is none.
    QQuickItem *shownWidget(const QString &uuid) const;
    // A left click at the centre of item; false when there is no item.
    bool click(QQuickItem *item) const;
    bool click(const char *name) const { return click(item(name)); }
    // Clicks the text field name, clears it and types text (Latin-1) key by
    // key; false when the field is missing, takes no focus or ends up with
    // another text.
    bool typeInto(const char *name, const QString &text) const;
    // Fills the account fields of the login screen and presses its button.
    bool login(const QString &user, const QString &password) const;
    // Waits until the window has settled (QuickItems::settled), then grabs it
    // into the screenshot folder; false when it did not settle or could not be saved.
    bool shoot(const QString &name) const;

private:
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow *window_ = nullptr;
};
