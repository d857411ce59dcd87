#pragma once

#include <QByteArray>
#include <QString>

// Texts of the wall window commands. The window list itself is built by the
// wall view and sent as it stands.
class WallText
{
public:
    // An empty window list, which clears the panel.
    static QString clearWall(const QString &panelId);
    static QString getWindows(const QString &panelId);
    // The stored windows of one scene (nobody reads the answer).
    static QString getScene(const QString &panelId, const QString &sceneId);
    // Asks every encoder, through the command group, for a key frame: the
    // system command "insertIDR" with the number 0, compact with its keys in
    // ascending order (exactly 50 bytes).
    static QByteArray keyFrameRequest();
};
