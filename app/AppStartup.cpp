/*
 * Collects the program's start-up steps as free functions. These set the working directory and
 * font substitutes, raise the open-file limit, pick the login background for a screen size and
 * wire a QML engine. loadMainWindow registers the QML types and installs the network factory
 * before it loads main.qml, because both must be in place before the first load. Type registration
 * runs once per process through a function-local static, so repeated calls from several engines
 * add nothing.
 */
#include "AppStartup.h"

#include "LevelMeterItem.h"
#include "PackNetworkFactory.h"
#include "WidgetParser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QJSEngine>
#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QUrl>

#include <sys/resource.h>

namespace AppStartup
{

void registerQmlTypes()
{
    // The lambda runs once, on the first call; C++ guarantees this even when threads race, and
    // later calls only read the flag.
    static const bool registered = [] {
        qmlRegisterSingletonType(QUrl(QStringLiteral("qrc:/kova/PageScale.qml")), "Kova", 1, 0, "PageScale");
        qmlRegisterType<LevelMeterItem>("Kova", 1, 0, "LevelMeterItem");
        // The callback builds a fresh singleton object for each engine that asks, holding the
        // kinds list converted to a script value.
        qmlRegisterSingletonType("Kova", 1, 0, "WidgetKinds", [](QQmlEngine *, QJSEngine *js) {
            QJSValue kinds = js->newObject();
            kinds.setProperty(QStringLiteral("rows"), js->toScriptValue(WidgetParser::qmlKinds()));
            return kinds;
        });
        return true;
    }();
    Q_UNUSED(registered);
}

void usePackNetworkAccess(QQmlEngine &engine)
{
    // One factory serves every engine of the process; it holds nothing.
    static PackNetworkFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, QObject *core, QQuickImageProvider *provider)
{
    registerQmlTypes();
    usePackNetworkAccess(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("ImApi"), core);
    engine.addImageProvider(QStringLiteral("MyProvider"), provider);
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    // A failed load leaves no root objects; a first root that is not a QQuickWindow also yields
    // nullptr through the cast.
    if (engine.rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine.rootObjects().first());
}

QString loginBackgroundFor(const QSize &screen)
{
    // The same test as main.qml's, in the same double arithmetic.
    const bool wide =
        screen.height() != 0 && double(screen.width()) / double(screen.height()) == 1920.0 / 1080.0;
    // The zero-height check avoids a division by zero. Both ratios are rounded quotients of 16/9,
    // so 1280x720 matches just like 1920x1080 and gets bk3.jpg, while 1024x768 gets bk4_3.jpg.
    return wide ? QStringLiteral("bk3.jpg") : QStringLiteral("bk4_3.jpg");
}

long raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    // Only a soft limit below the hard one is raised; if setrlimit fails, the old soft limit is
    // returned.
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    // An unlimited soft limit reports -1, the same as a failed getrlimit.
    return limit.rlim_cur == RLIM_INFINITY ? -1 : long(limit.rlim_cur);
}

void useApplicationDirectory()
{
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

void installFontSubstitutes()
{
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")};
    QFont::insertSubstitutions(QString::fromUtf8("微软雅黑"), cjk);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), cjk);
}

} // namespace AppStartup
