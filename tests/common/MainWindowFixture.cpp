#include "MainWindowFixture.h"

#include "AppStartup.h"
#include "MyImageProvider.h"

#include <QCoreApplication>
#include <QDir>

QQuickWindow *MainWindowFixture::load(QQmlApplicationEngine &engine, QObject *core)
{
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
