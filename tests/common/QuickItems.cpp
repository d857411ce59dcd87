/*
 * Walks a Qt Quick item tree depth-first to find items, locate their centres in scene coordinates,
 * and tell whether pictures and finite animations have finished. below is the traversal that both
 * searches run over.
 */
#include "QuickItems.h"

#include <QQuickItem>
#include <QVariant>

namespace QuickItems
{

QList<QQuickItem *> below(QQuickItem *root)
{
    QList<QQuickItem *> all;
    if (!root)
        return all;
    all << root;
    // Visual children from childItems, not QObject children; each subtree follows its parent, in
    // childItems order.
    const QList<QQuickItem *> kids = root->childItems();
    for (QQuickItem *kid : kids)
        all += below(kid);
    return all;
}

QPoint centre(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QQuickItem *visibleOfType(QQuickItem *root, const char *type)
{
    // The engine names the class of a QML file's type "<type>_QMLTYPE_<n>".
    const QString prefix = QString::fromLatin1(type) + QLatin1String("_QMLTYPE");
    for (QQuickItem *item : below(root)) {
        // The prefix includes "_QMLTYPE", so "VScreen" does not match a type named "VScreenX".
        // isVisible is false under a hidden parent too.
        if (item->isVisible() && QString::fromLatin1(item->metaObject()->className()).startsWith(prefix))
            return item;
    }
    return nullptr;
}

bool settled(QQuickItem *root)
{
    // Image.Loading in the image types' status enumeration.
    constexpr int loading = 2;
    for (QQuickItem *item : below(root)) {
        // Any item deriving from QQuickImageBase counts, whatever its source.
        if (item->inherits("QQuickImageBase") && item->property("status").toInt() == loading)
            return false;
        for (QObject *child : item->findChildren<QObject *>()) {
            // findChildren searches recursively, so animations nested in groups are seen; loops of
            // Animation.Infinite is negative, so loops > 0 keeps only animations with an end.
            if (child->inherits("QQuickAbstractAnimation") && child->property("running").toBool() &&
                child->property("loops").toInt() > 0)
                return false;
        }
    }
    return true;
}

} // namespace QuickItems
