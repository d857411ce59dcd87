/*
 * Owns one engine per open() and a pointer to its window. close() drops both and flushes deferred
 * deletes, so each open() starts from nothing. Look-ups walk the window's item tree, clicks and
 * keys go through QTest at the item's window coordinates, and shoot waits for a settled frame
 * before grabbing.
 */
#include "MainWindowFixture.h"

#include "AppStartup.h"
#include "EngineWarnings.h"
#include "MyImageProvider.h"
#include "QuickItems.h"

#include <QCoreApplication>
#include <QDir>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

MainWindowFixture::MainWindowFixture() = default;

MainWindowFixture::~MainWindowFixture()
{
    // Closing in the destructor flushes the deferred deletions too, so teardown warnings come
    // while the owning test still runs.
    close();
}

QQuickWindow *MainWindowFixture::load(QQmlApplicationEngine &engine, QObject *core)
{
    EngineWarnings::watch(&engine);
    return AppStartup::loadMainWindow(engine, core, new MyImageProvider());
}

QString MainWindowFixture::screenshotPath(const QString &name)
{
    QString base = qEnvironmentVariable("KOVA_TEST_BIN");
    if (base.isEmpty())
        base = QCoreApplication::applicationDirPath();
    QDir().mkpath(base + QStringLiteral("/screenshots"));
    return base + QStringLiteral("/screenshots/") + name;
}

QList<QObject *> MainWindowFixture::objectsOf(const QVariant &array)
{
    QList<QObject *> list;
    // Reads length, then each index through the JS value; an element that is no QObject gives
    // nullptr in the list.
    const QJSValue value = array.value<QJSValue>();
    const int length = value.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < length; ++i)
        list.append(value.property(quint32(i)).toQObject());
    return list;
}

QList<QObject *> MainWindowFixture::widgetList(const QObject *workArea, const char *list)
{
    // A null work area or a missing "widgets" model gives an empty list.
    const QObject *widgets = workArea ? workArea->property("widgets").value<QObject *>() : nullptr;
    return widgets ? objectsOf(widgets->property(list)) : QList<QObject *>();
}

int MainWindowFixture::widgetCount(const QObject *workArea, const char *list)
{
    const QObject *widgets = workArea ? workArea->property("widgets").value<QObject *>() : nullptr;
    return widgets ? widgets->property(list).value<QJSValue>().property(QStringLiteral("length")).toInt() : 0;
}

bool MainWindowFixture::open(QObject *core, const QSize &size)
{
    // A second open discards the earlier engine and window before the new ones are made.
    close();
    engine_ = std::make_unique<QQmlApplicationEngine>();
    window_ = load(*engine_, core);
    if (!window_ || engine_->rootObjects().size() != 1)
        return false;
    if (size.isValid()) {
        window_->setWidth(size.width());
        window_->setHeight(size.height());
    }
    if (!QTest::qWaitForWindowExposed(window_))
        return false;
    // The page area is made after the first frame; tests look its items up.
    return QTest::qWaitFor([this] { return window_->property("pagesReady").toBool(); }, 20000);
}

void MainWindowFixture::close()
{
    // The window is one of the engine's root objects and is deleted in reset(), so the pointer is
    // cleared first.
    window_ = nullptr;
    engine_.reset();
    // What the window handed to deleteLater goes now too, so that its
    // warnings fail the test that closes it and none that runs later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QQuickItem *MainWindowFixture::item(const char *name) const
{
    return window_ ? window_->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
}

QList<QQuickItem *> MainWindowFixture::items() const
{
    return window_ ? QuickItems::below(window_->contentItem()) : QList<QQuickItem *>();
}

QQuickItem *MainWindowFixture::shownWidget(const QString &uuid) const
{
    for (QQuickItem *item : items()) {
        if (item->property("uuid").toString() != uuid || !item->isVisible() || item->width() <= 0)
            continue;
        bool shown = true;
        // Any hidden ancestor makes the item count as off screen; the first item that passes every
        // check is returned.
        for (QQuickItem *p = item->parentItem(); p && shown; p = p->parentItem())
            shown = p->isVisible();
        if (shown)
            return item;
    }
    return nullptr;
}

bool MainWindowFixture::click(QQuickItem *item) const
{
    if (!item || !window_)
        return false;
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, QuickItems::centre(item));
    return true;
}

bool MainWindowFixture::typeInto(const char *name, const QString &text) const
{
    QQuickItem *field = item(name);
    if (!field || !click(field) || !QTest::qWaitFor([field] { return field->hasActiveFocus(); }))
        return false;
    // Ctrl+A then Backspace empties the field, so earlier text does not remain in front of the
    // typed text.
    QTest::keyClick(window_, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window_, Qt::Key_Backspace);
    for (const QChar ch : text)
        QTest::keyClick(window_, ch.toLatin1());
    // The field's text is compared afterwards, so a dropped or altered key gives false.
    return field->property("text").toString() == text;
}

bool MainWindowFixture::login(const QString &user, const QString &password) const
{
    QQuickItem *userField = item("tf_user");
    QQuickItem *passwordField = item("tf_password");
    if (!userField || !passwordField)
        return false;
    userField->setProperty("text", user);
    passwordField->setProperty("text", password);
    return click("rb_ok");
}

bool MainWindowFixture::shoot(const QString &name) const
{
    // Waits up to 20 s for the content to settle; a missing window also gives false.
    if (!window_ || !QTest::qWaitFor([this] { return QuickItems::settled(window_->contentItem()); }, 20000))
        return false;
    return window_->grabWindow().save(screenshotPath(name));
}
