/*
 * Builds the brace-framed scene command texts, with fields separated by ";" and a scene id joined
 * to its name by ",". Arguments go in as given, with no escaping.
 */
#include "SceneText.h"

QString SceneText::getSceneNames(const QString &panelId)
{
    return QStringLiteral("{GetSceneNames;%1}").arg(panelId);
}

QString SceneText::getScenes(const QString &panelId)
{
    return QStringLiteral("{GetScenes;%1}").arg(panelId);
}

QString SceneText::saveScene(const QString &panelId, const QString &sceneId, const QString &name)
{
    // The multi-argument arg() substitutes in one pass, so a "%2" inside panelId is not filled in
    // again.
    return QStringLiteral("{SaveScene;%1;%2,%3}").arg(panelId, sceneId, name);
}

QString SceneText::deleteScene(const QString &panelId, const QString &sceneId)
{
    return QStringLiteral("{DeleteScene;%1;%2}").arg(panelId, sceneId);
}

QString SceneText::callScene(const QString &panelId, const QString &sceneId)
{
    return QStringLiteral("{CallScene;%1;%2}").arg(panelId, sceneId);
}

QString SceneText::startCycle(const QString &panelId, const QString &secs, const QStringList &sceneIds)
{
    // For panel "7", secs "5" and scenes "1" and "2" this gives "{SetScenesPolling;7;5;1,2}". With
    // no scenes it gives "{SetScenesPolling;7;5}", the same form stopCycle sends with "0".
    QString text = QStringLiteral("{SetScenesPolling;%1;%2;").arg(panelId, secs);
    for (const QString &id : sceneIds)
        text += id + QLatin1Char(',');
    // Drops the last "," or, without scenes, the ";" after the seconds.
    text.chop(1);
    text += QLatin1Char('}');
    return text;
}

QString SceneText::stopCycle(const QString &panelId)
{
    return QStringLiteral("{SetScenesPolling;%1;0}").arg(panelId);
}

bool SceneText::fieldIsFrameSafe(const QString &text)
{
    // Only these three characters are rejected; "{" and line breaks pass.
    for (const QChar c : text) {
        if (c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('}'))
            return false;
    }
    return true;
}
