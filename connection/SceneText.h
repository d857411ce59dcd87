#pragma once

#include <QString>
#include <QStringList>

// Texts of the scene and scene-cycle commands. The frame has no escapes, so
// a typed scene name must be checked with fieldIsFrameSafe before it goes
// into a save command; this is the one place that rule lives.
class SceneText
{
public:
    static QString getSceneNames(const QString &panelId);
    static QString getScenes(const QString &panelId);
    static QString saveScene(const QString &panelId, const QString &sceneId, const QString &name);
    static QString deleteScene(const QString &panelId, const QString &sceneId);
    static QString callScene(const QString &panelId, const QString &sceneId);
    // Starts the nodes cycling through the scenes every secs seconds. With
    // no scene the text ends right after the seconds.
    static QString startCycle(const QString &panelId, const QString &secs, const QStringList &sceneIds);
    static QString stopCycle(const QString &panelId);

    // Whether a text can travel as one field of a command: it must hold no
    // ";" or "," (they would add fields) and no "}" (it would end the frame,
    // and the scene details answer is cut at "};").
    static bool fieldIsFrameSafe(const QString &text);
};
