// Qt Quick Test runner of the wall view tests: publishes a recording fake
// core object as "ImApi" and a picture provider as "myprovider" in every
// engine that the runner creates.
#include "WallFakeCore.h"
#include "WallTestProvider.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

class WallQuickSetup : public QObject
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("ImApi"), new WallFakeCore(engine));
        engine->addImageProvider(QStringLiteral("myprovider"), new WallTestProvider);
        engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"),
                                                  QString::fromLocal8Bit(qgetenv("KOVA_TEST_BIN")));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(wallquick, WallQuickSetup)

#include "tst_wallquick.moc"
