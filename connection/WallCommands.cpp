#include "WallCommands.h"

#include "Log.h"
#include "SceneText.h"
#include "StatusValue.h"
#include "WallText.h"

WallCommands::WallCommands(NodeWire &wire, const QString &serverIp, const QList<node_data> &nodes,
                           const int &nodeIndex, const QString &selPanel, QList<matrix_data> &matrices)
    : wire_(wire), serverIp_(serverIp), nodes_(nodes), nodeIndex_(nodeIndex), selPanel_(selPanel),
      matrices_(matrices)
{
}

qint64 WallCommands::send(const QString &text, TextEncoding encoding, const Route &route)
{
    return wire_.send(UdpChannel::Send, NodeWire::encode(text, encoding),
                      NodeRoute::resolve(route, serverIp_, nodes_, nodeIndex_));
}

void WallCommands::sendKeyFrameRequest()
{
    wire_.send(UdpChannel::Send, WallText::keyFrameRequest(),
               NodeRoute::resolve(Route::group(12345), serverIp_, nodes_, nodeIndex_));
}

// ---------------------------------------------------------------- windows, audio and refresh

void WallCommands::setWindows(const QString &cmd)
{
    logLine(290, "ServerSetWindows") << cmd;
    send(cmd, TextEncoding::Latin1, Route::serverOrGroup());
    // The node that applies the list reports "SetWindows" back; the window
    // query follows from there.
    sendKeyFrameRequest();
}

void WallCommands::getWindows(const QString &panelId)
{
    send(WallText::getWindows(panelId), TextEncoding::Latin1, Route::serverOrPanelNode(panelId));
}

void WallCommands::clearWall()
{
    const QString text = WallText::clearWall(selPanel_);
    logLine(2232, "ServerClearWall") << text;
    send(text, TextEncoding::Latin1, Route::serverOrGroup());
    NodeWire::pause(refreshPause);
    getWindows(selPanel_);
}

void WallCommands::refresh()
{
    getWindows(selPanel_);
}

void WallCommands::setAudios(const QString &ip, const QString &cmd)
{
    // An audio output without an address is "0.0.0.0" in the project.
    if (ip != QLatin1String("0.0.0.0"))
        send(cmd, TextEncoding::Latin1, Route::given(ip, 41234));
    logLine(314, "ServerSetAudios") << ip << cmd;
}

void WallCommands::queryScene(const QString &sceneId, const QString &panelId)
{
    // A node that carries the panel must be known, even with a server.
    if (NodeRoute::panelNodeAddress(nodes_, panelId).isEmpty())
        return;
    send(WallText::getScene(panelId, sceneId), TextEncoding::Latin1, Route::serverOrPanelNode(panelId));
}

// ---------------------------------------------------------------- scenes and cycles

void WallCommands::getScenes()
{
    const QString text = SceneText::getSceneNames(selPanel_);
    if (!serverIp_.isEmpty()) {
        send(text, TextEncoding::Latin1, Route::serverOrPanelNode(selPanel_));
        return;
    }
    const QString node = NodeRoute::panelNodeAddress(nodes_, selPanel_);
    if (node.isEmpty())
        return;
    send(text, TextEncoding::Latin1, Route::panelNode(selPanel_));
    logLine(331, "ServerGetScenes") << node << text;
}

void WallCommands::getScenesMsg(const QString &panelId)
{
    const QString text = SceneText::getScenes(panelId);
    send(text, TextEncoding::Latin1, Route::panelNode(panelId));
    logLine(400, "ServerGetScenesMsg") << text;
}

bool WallCommands::saveScene(const QString &sceneId, const QString &name)
{
    // The frame has no escapes: a ";" or "," in the name would add fields
    // and a "}" would end the command early, so the nodes would store
    // something else than the operator typed.
    if (!SceneText::fieldIsFrameSafe(name) || !SceneText::fieldIsFrameSafe(sceneId)) {
        logLine(380, "ServerSaveScene") << "refused, the name holds ; , or }:" << sceneId << name;
        return false;
    }
    send(SceneText::saveScene(selPanel_, sceneId, name), TextEncoding::Gbk, Route::serverOrGroup());
    NodeWire::pause(scenesPause);
    getScenesMsg(selPanel_);
    return true;
}

void WallCommands::delScene(const QString &sceneId)
{
    send(SceneText::deleteScene(selPanel_, sceneId), TextEncoding::Latin1, Route::serverOrGroup());
    NodeWire::pause(scenesPause);
    getScenesMsg(selPanel_);
}

void WallCommands::callScene(const QString &sceneId, bool preDraw)
{
    if (preDraw) {
        // Pre-draw mode only asks for the scene's windows; nobody reads the
        // answer, so the wall does not change.
        if (!NodeRoute::panelNodeAddress(nodes_, selPanel_).isEmpty())
            send(WallText::getScene(selPanel_, sceneId), TextEncoding::Latin1,
                 Route::serverOrPanelNode(selPanel_));
    } else {
        send(SceneText::callScene(selPanel_, sceneId), TextEncoding::Latin1, Route::serverOrGroup());
        NodeWire::pause(refreshPause);
        getWindows(selPanel_);
    }
    sendKeyFrameRequest();
}

void WallCommands::callSceneCycle(const QStringList &sceneIds, const QString &secs)
{
    closeSceneCycle();
    NodeWire::pause(cyclePause);
    const QString text = SceneText::startCycle(selPanel_, secs, sceneIds);
    logLine(493, "ServerCallSceneCycle") << text;
    if (!serverIp_.isEmpty())
        send(text, TextEncoding::Latin1, Route::given(serverIp_, 41234));
    send(text, TextEncoding::Latin1, Route::panelNode(selPanel_));
    setStatus(StatusValue::cycleKey(selPanel_),
              StatusValue::quotedJson(StatusValue::cycleObject(selPanel_, sceneIds, secs)));
}

void WallCommands::closeSceneCycle()
{
    const QString text = SceneText::stopCycle(selPanel_);
    logLine(526, "ServerCloseSceneCycle") << text;
    if (!serverIp_.isEmpty())
        send(text, TextEncoding::Latin1, Route::given(serverIp_, 41234));
    send(text, TextEncoding::Latin1, Route::group());
}

// ---------------------------------------------------------------- status values

void WallCommands::setStatus(const QString &uuid, const QString &data)
{
    announceStatus(data);
    storeStatus(uuid, data);
}

void WallCommands::announceStatus(const QString &data)
{
    const QString announce = QStringLiteral("{SetStatus;%1}").arg(data);
    send(announce, TextEncoding::Utf8, Route::group());
    logLine(545, "ServerSetStatus") << announce;
}

void WallCommands::storeStatus(const QString &uuid, const QString &data)
{
    QStringList presets;
    if (StatusValue::kindOf(data) == QLatin1String("M")) {
        for (const matrix_data &matrix : matrices_) {
            if (matrix.uuid == uuid) {
                presets = matrix.presets;
                break;
            }
        }
    }
    const QString store =
        QStringLiteral("{SaveClientInfo;%1,%2}").arg(uuid, StatusValue::storedForm(data, presets));
    send(store, TextEncoding::Utf8, Route::group());
    logLine(565, "ServerSetStatus") << store;
}

void WallCommands::getStatus(const QString &uuid)
{
    const QString text = QStringLiteral("{GetClientInfo;%1}").arg(uuid);
    logLine(583, "ServerGetStatus") << text << nodes_.size() << uuid;
    send(text, TextEncoding::Latin1, Route::chosenNode());
}
