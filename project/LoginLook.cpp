/*
 * Reads the login screen's look from project text through ProjectText block and key lookups, and
 * turns "x,y,WxH" positions into clamped rectangles.
 */
#include "LoginLook.h"

#include "InputLimits.h"
#include "ProjectText.h"

#include <QStringList>

bool LoginLook::read(const QString &projectText, QVariantMap &look)
{
    // Only the first "UI" block and, below, its first "LoginDlg" block are read; later ones are
    // ignored.
    const QStringList ui = ProjectText::getBlockList(projectText, QStringLiteral("UI"));
    if (ui.isEmpty())
        return false;
    const QStringList dialogs = ProjectText::getBlockList(ui.first(), QStringLiteral("LoginDlg"));
    if (dialogs.isEmpty())
        return false;
    const QString &dialog = dialogs.first();

    // Filled in a local map so that the caller's map is replaced whole, and only once both blocks
    // were found.
    QVariantMap map;
    map.insert(QStringLiteral("LbkPic"), ProjectText::getKeyValue(dialog, QStringLiteral("BkPic")));
    map.insert(QStringLiteral("textClr"),
               ProjectText::rgbToColor(ProjectText::getKeyValue(dialog, QStringLiteral("TextClr"))));

    const QStringList rects = ProjectText::getBlockList(dialog, QStringLiteral("BkRect"));
    // Without a "BkRect" block the map holds just "LbkPic" and "textClr".
    if (!rects.isEmpty()) {
        const QString &rect = rects.first();
        const auto value = [&rect](const char *key) {
            return ProjectText::getKeyValue(rect, QString::fromLatin1(key));
        };
        map.insert(QStringLiteral("globalPos"), parsePos(value("Pos")));
        map.insert(QStringLiteral("bkMode"), value("Mode"));
        map.insert(QStringLiteral("bkPic"), value("Pic"));
        map.insert(QStringLiteral("egWidth"), value("EgWidth"));
        map.insert(QStringLiteral("egClr"), ProjectText::rgbToColor(value("EgClr")));
        map.insert(QStringLiteral("clr"), ProjectText::rgbToColor(value("Clr")));
        map.insert(QStringLiteral("clr2"), ProjectText::rgbToColor(value("Clr2")));
        map.insert(QStringLiteral("trans"), value("Trans"));
        map.insert(QStringLiteral("layer"), value("Layer"));
    }
    look = map;
    return true;
}

QRect LoginLook::parsePos(const QString &pos)
{
    const QStringList fields = pos.split(QLatin1Char(','));
    const int x = fields.value(0).toInt();
    const int y = fields.value(1).toInt();
    const QString size = fields.value(2);
    const int cross = size.indexOf(QLatin1Char('x'));
    // "10,20,300x40" gives x 10, y 20, w 300, h 40; "10,20,300" has no 'x', so w is 300 and h 0.
    const int w = (cross < 0 ? size : size.left(cross)).toInt();
    const int h = cross < 0 ? 0 : size.mid(cross + 1).toInt();
    // Each value, already 0 when it was no number, is held to plus or minus maxCoordinate.
    return QRect(InputLimits::coordinate(x), InputLimits::coordinate(y), InputLimits::coordinate(w),
                 InputLimits::coordinate(h));
}
