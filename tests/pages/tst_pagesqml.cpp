#include "AppStartup.h"
#include "PagesFakeCore.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

// Runs the page tests of qml/ against the compiled work-area files, with a
// fake core object published as "ImApi" and a counting image provider.
class PagesSetup : public QObject
{
    Q_OBJECT
public slots:
    void applicationAvailable() { AppStartup::installFontSubstitutes(); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        auto *provider = new CountingImageProvider;
        engine->addImageProvider(QStringLiteral("myprovider"), provider);
        auto *core = new PagesFakeCore(provider, engine);
        engine->rootContext()->setContextProperty(QStringLiteral("ImApi"), core);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(pages, PagesSetup)
#include "tst_pagesqml.moc"
