#pragma once

#include <QString>

class QObject;
class QSize;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickImageProvider;
class QQuickWindow;

// Steps of the program's start that the entry point and the test mains share.
namespace AppStartup
{
// The program expects its own directory as working directory: the log file
// is a relative path.
void useApplicationDirectory();
// The projects name the font family "微软雅黑"; map it to an installed CJK font.
void installFontSubstitutes();
// Raises the soft open-file limit to the hard one: every input signal's
// preview receiver holds descriptors. Returns the soft limit now in force.
long raiseOpenFileLimit();
// The login background that main.qml shows on a screen of `screen`
// pixels: the 16:9 picture on a screen of exactly that shape, the 4:3 one
// on any other.
QString loginBackgroundFor(const QSize &screen);
// Registers the program's own QML types: the singletons "PageScale" (the
// page scale) and "WidgetKinds" (its "rows": the widget kinds the page
// factory builds, WidgetParser::qmlKinds) and the type "LevelMeterItem" (a
// level meter's frame and bar) of module "Kova" 1.0. Every engine that loads the program's QML
// needs it; calling it again does nothing.
void registerQmlTypes();
// Gives the engine the program's network access: QML's "pack:<file name>"
// reads a picture of the pack in use (PackNetworkAccess). Before the engine
// first loads anything.
void usePackNetworkAccess(QQmlEngine &engine);
// Registers the program's QML types, gives the engine the pack's network
// access, publishes the core object as "ImApi" and the picture provider as
// "MyProvider" (the engine owns it from here on) and loads main.qml. The
// main window, or nullptr when main.qml gave none.
QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, QObject *core, QQuickImageProvider *provider);
} // namespace AppStartup
