#include "AppStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QStringList>

namespace AppStartup
{

void useApplicationDirectory()
{
    QDir::setCurrent(QCoreApplication::applicationDirPath());
}

void installFontSubstitutes()
{
    const QStringList cjk = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")};
    QFont::insertSubstitutions(QString::fromUtf8("微软雅黑"), cjk);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), cjk);
}

} // namespace AppStartup
