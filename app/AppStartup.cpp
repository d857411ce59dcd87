#include "AppStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>

namespace AppStartup
{

QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, QObject *core, QQuickImageProvider *provider)
{
    engine.rootContext()->setContextProperty(QStringLiteral("ImApi"), core);
    engine.addImageProvider(QStringLiteral("MyProvider"), provider);
    engine.load(QUrl(QStringLiteral("qrc:/main.qml")));
    if (engine.rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine.rootObjects().first());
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
