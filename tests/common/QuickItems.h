#pragma once

#include <QList>
#include <QPoint>

class QQuickItem;

// Look-ups among the items of a Qt Quick scene, for the window tests and the
// benchmarks that drive the real main window. Plain Qt Quick: no test
// library behind it.
namespace QuickItems
{
// root and every item below it, parents before their children.
QList<QQuickItem *> below(QQuickItem *root);
// The point of the scene at the centre of item.
QPoint centre(QQuickItem *item);
// The first visible item below root made from the QML file type.qml (for
// "VScreen": VScreen.qml), or nullptr.
QQuickItem *visibleOfType(QQuickItem *root, const char *type);
// True when no picture below root is still loading and no animation there
// with an end is running: what a screenshot waits for. Animations that loop
// for ever (a blinking alarm) do not count.
bool settled(QQuickItem *root);
} // namespace QuickItems
