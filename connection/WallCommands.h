#pragma once

#include "WallFollowUps.h"

#include "ModelRecords.h"
#include "NodeContext.h"
#include "NodeWire.h"

#include <QList>
#include <QString>
#include <QStringList>

// The wall, scene and status commands of the core object: each builds its
// text, picks its destination by its addressing rule and writes it through
// the wire, with the pauses between datagrams that the nodes need. The wire
// resolves the routes through the connection's context; the context (server
// address, nodes, selected panel) and the matrices are the core object's and
// are read at every call. GUI thread only.
class WallCommands : public WallFollowUps
{
public:
    WallCommands(NodeWire &wire, const NodeContext *context, QList<matrix_data> &matrices);

    static constexpr int refreshPause = 30; // ms: wall clear and scene call, before the window query
    static constexpr int scenesPause = 10;  // ms: scene save and delete, before the details query
    static constexpr int cyclePause = 16;   // ms: after stopping the running cycle

    // ---- windows, audio and refresh
    void setWindows(const QString &cmd);
    void getWindows(const QString &panelId) override;
    void clearWall();
    void refresh();
    void setAudios(const QString &ip, const QString &cmd);
    void queryScene(const QString &sceneId, const QString &panelId);

    // ---- scenes and cycles
    void getScenes();
    void getScenesMsg(const QString &panelId) override;
    // False when the name was refused (it would break the frame): nothing
    // is sent then.
    bool saveScene(const QString &sceneId, const QString &name);
    void delScene(const QString &sceneId);
    void callScene(const QString &sceneId, bool preDraw);
    void callSceneCycle(const QStringList &sceneIds, const QString &secs);
    void closeSceneCycle();

    // ---- status values
    // Announces the value, then stores it with the matrix's presets.
    void setStatus(const QString &uuid, const QString &data);
    void announceStatus(const QString &data);
    void storeStatus(const QString &uuid, const QString &data);
    // Asks the chosen node for the stored value; false when no query went
    // out (no chosen node).
    bool getStatus(const QString &uuid);

private:
    qint64 send(const QString &text, TextEncoding encoding, const Route &route);
    void sendKeyFrameRequest();

    NodeWire &wire_;
    const NodeContext *context_;
    QList<matrix_data> &matrices_;
};
