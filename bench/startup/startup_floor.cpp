// The start-up benchmark's floor: a minimal Qt Quick window (one Rectangle)
// with the same toolkit, display and environment as the client, ended right
// after its first frame, as the client is under its benchmark flag.
#include "FirstFrameProbe.h"

#include <QApplication>
#include <QQmlApplicationEngine>

int main(int argc, char *argv[])
{
    FirstFrameProbe::mark("main");
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    FirstFrameProbe::mark("application");
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick 2.7\n"
                    "import QtQuick.Window 2.3\n"
                    "Window { visible: true; width: Screen.width; height: Screen.height\n"
                    "    Rectangle { anchors.fill: parent; color: \"#1d2733\" } }\n");
    FirstFrameProbe::mark("qml loaded");
    FirstFrameProbe::watch(engine);
    return app.exec();
}
