// Qt Quick Test runner of the wall view tests: the QML harness (generated
// fake core "ImApi" with its recorder "FakeCore", "Harness", the main
// window's ids) with a picture provider that gives every signal id a colour
// of its own, so that a screenshot shows which window shows which signal.
#include "QmlTestSetup.h"
#include "WallTestProvider.h"

#include <QQmlEngine>
#include <QtQuickTest>

class WallQuickSetup : public QmlTestSetup
{
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        QmlTestSetup::qmlEngineAvailable(engine);
        engine->removeImageProvider(QStringLiteral("myprovider"));
        engine->addImageProvider(QStringLiteral("myprovider"), new WallTestProvider);
    }
};

KOVA_QUICK_TEST_MAIN(wallquick, WallQuickSetup)

#include "tst_wallquick.moc"
