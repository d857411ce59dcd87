#include "QmlTestSetup.h"

#include "AppStartup.h"
#include "CoreRecorder.h"
#include "EngineWarnings.h"
#include "FakeImServerApi.h"
#include "RecordingImageProvider.h"
#include "TestHarness.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QUrl>

void QmlTestSetup::applicationAvailable()
{
    AppStartup::installFontSubstitutes();
}

void QmlTestSetup::qmlEngineAvailable(QQmlEngine *engine)
{
    AppStartup::registerQmlTypes();
    AppStartup::usePackNetworkAccess(*engine);
    engine->addImportPath(QStringLiteral(KOVA_QML_TEST_IMPORTS));

    // Every helper is parented to the engine and lives as long as it; the recorder comes first
    // because the fake takes it in its constructor.
    auto *recorder = new CoreRecorder(engine);
    recorder->setEngine(engine);
    auto *core = new FakeImServerApi(recorder, engine);
    recorder->setCore(core);
    auto *harness = new TestHarness(engine);
    harness->watch(engine);
    EngineWarnings::watch(engine);

    QQmlContext *root = engine->rootContext();
    root->setContextProperty(QStringLiteral("ImApi"), core);
    root->setContextProperty(QStringLiteral("FakeCore"), recorder);
    root->setContextProperty(QStringLiteral("Harness"), harness);
    engine->addImageProvider(QStringLiteral("MyProvider"), new RecordingImageProvider(harness));

    // Widgets reach the main window's ids by name; these stand-ins answer
    // unless a test declares its own ids of the same names.
    QQmlComponent component(engine);
    component.setData("import KovaTest 1.0\nMainWindowIds {}\n",
                      QUrl(QStringLiteral("qrc:/kovatest/ids.qml")));
    // On failure the warning is logged and "ma" and "mainTimer" stay unpublished.
    QObject *ids = component.create(root);
    if (!ids) {
        qWarning("QmlTestSetup: %s", qPrintable(component.errorString()));
        return;
    }
    // Gives the engine ownership, so the object is deleted with it.
    ids->setParent(engine);
    for (const char *name : {"ma", "mainTimer"})
        root->setContextProperty(QString::fromLatin1(name), ids->property(name).value<QObject *>());
}
