#include "AppStartup.h"
#include "FirstFrameProbe.h"
#include "FontWarmUp.h"
#include "ImServerApi.h"
#include "Log.h"
#include "MyImageProvider.h"
#include "PlatformLayer.h"
#include "WidgetDialogs.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QScreen>
#include <QTextCodec>
#include <QUrl>

int main(int argc, char *argv[])
{
    FirstFrameProbe::mark("main");
    PlatformLayer::initSockets();
    AppStartup::raiseOpenFileLimit();
    QCoreApplication::addLibraryPath(QStringLiteral("./Lib"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    // The substitution table is the toolkit's and has no lock of its own:
    // it is written before any other thread touches fonts. The font
    // database is then filled on a thread of its own while the rest starts.
    AppStartup::installFontSubstitutes();
    FontWarmUp fonts;
    // The login background is decoded on a thread of its own while the rest
    // starts.
    auto *provider = new MyImageProvider();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        provider->prefetchLoginBackground(AppStartup::loginBackgroundFor(screen->size()));
    AppStartup::useApplicationDirectory();
    // The core object's dialogs live as long as it does, to the end.
    auto *dialogs = new WidgetDialogs();

    FirstFrameProbe::mark("application");
    auto *api = new ImServerApi(nullptr, ImServerApi::defaultDataDir(), *dialogs);
    FirstFrameProbe::mark("core object");
    logLine(106, "qMain") << (enableLog ? "true" : "false");
    if (enableLog)
        qInstallMessageHandler(logMessageHandler);
    logLine(110, "qMain") << "KVOA.exe start!";
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    int result = -1;
    {
        QQmlApplicationEngine engine;
        // The engine owns the provider from here on and deletes it with itself.
        AppStartup::loadMainWindow(engine, api, provider);
        FirstFrameProbe::mark("qml loaded");
        FirstFrameProbe::watch(engine);
        if (!engine.rootObjects().isEmpty())
            result = app.exec();
    }
    // The core object lives for the whole run; its worker threads are stopped
    // here so that none of them outlives main.
    api->stopWorkers();
    // The workers' last lines are in; what the log holds back follows them.
    logFlush();
    PlatformLayer::cleanupSockets();
    return result;
}
