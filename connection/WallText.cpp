/*
 * Builds the wall command texts, each in braces with semicolons between its parts, and the compact
 * JSON request for a key frame.
 */
#include "WallText.h"

#include <QJsonDocument>
#include <QJsonObject>

QString WallText::clearWall(const QString &panelId)
{
    return QStringLiteral("{SetWindows;%1}").arg(panelId);
}

QString WallText::getWindows(const QString &panelId)
{
    return QStringLiteral("{GetWindows;%1}").arg(panelId);
}

QString WallText::getScene(const QString &panelId, const QString &sceneId)
{
    // The two-argument arg fills %1 and %2 in one pass, so a panel id that contains "%2" is not
    // filled in again.
    return QStringLiteral("{GetScene;%1;%2}").arg(panelId, sceneId);
}

QByteArray WallText::keyFrameRequest()
{
    QJsonObject command;
    command.insert(QStringLiteral("Function"), QStringLiteral("insertIDR"));
    command.insert(QStringLiteral("Type"), QStringLiteral("System"));
    command.insert(QStringLiteral("Value"), 0);
    return QJsonDocument(command).toJson(QJsonDocument::Compact);
}
