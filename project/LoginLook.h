#pragma once

#include <QRect>
#include <QString>
#include <QVariantMap>

// The look of the login screen, read from the cached project text: the
// first "LoginDlg" block of the first "UI" block gives the background
// picture and the text colour, its first "BkRect" block the box's fill,
// border and picture. The result is the map that the core object sends to
// QML with callQmlCreateLogin.
class LoginLook
{
public:
    // False (and the map untouched) when the text has no "UI" block or that
    // block no "LoginDlg" block.
    static bool read(const QString &projectText, QVariantMap &look);

    // "x,y,WxH": x and y are the first two comma fields, W and H the parts of
    // the third before and after its "x"; a missing or bad part counts 0.
    static QRect parsePos(const QString &pos);
};
