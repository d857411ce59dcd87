/*
 * Sends the wall, scene and status commands: each method builds its text with the text helpers,
 * picks a route and writes it through the wire. Most texts go out as Latin-1; a scene save goes
 * out as GBK and status values as UTF-8. Commands that change the wall or the scene list wait a
 * fixed pause and then send the matching query, getWindows or getScenesMsg. The same queries serve
 * the reply dispatcher through WallFollowUps.
 */
#include "WallCommands.h"

#include "Log.h"
#include "NodeText.h"
#include "SceneText.h"
#include "StatusValue.h"
#include "WallText.h"

WallCommands::WallCommands(NodeWire &wire, const NodeContext *context, QList<matrix_data> &matrices)
    : wire_(wire), context_(context), matrices_(matrices)
{
}

qint64 WallCommands::send(const QString &text, TextEncoding encoding, const Route &route)
{
    // Returns the wire's result unchanged; getStatus reads a negative value as nothing sent, and
    // the other callers ignore it.
    return wire_.sendText(text, encoding, route);
}

void WallCommands::sendKeyFrameRequest()
{
    // The key-frame request ignores the command route and always goes to the group on its own
    // port.
    wire_.send(WallText::keyFrameRequest(), Route::group(NodeProtocol::keyFramePort));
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
    const QString text = WallText::clearWall(context_->selPanel);
    logLine(2232, "ServerClearWall") << text;
    send(text, TextEncoding::Latin1, Route::serverOrGroup());
    // The window list is asked for again after the clear, so the shown layout follows the emptied
    // wall.
    NodeWire::pause(refreshPause);
    getWindows(context_->selPanel);
}

void WallCommands::refresh()
{
    getWindows(context_->selPanel);
}

void WallCommands::setAudios(const QString &ip, const QString &cmd)
{
    // An audio output without an address is "0.0.0.0" in the project.
    if (ip != QLatin1String("0.0.0.0"))
        send(cmd, TextEncoding::Latin1, Route::given(ip, NodeProtocol::commandPort));
    // The line is logged even when an output without an address was skipped.
    logLine(314, "ServerSetAudios") << ip << cmd;
}

void WallCommands::queryScene(const QString &sceneId, const QString &panelId)
{
    // A node that carries the panel must be known, even with a server.
    if (NodeRoute::panelNodeAddress(context_->nodes, panelId).isEmpty())
        return;
    send(WallText::getScene(panelId, sceneId), TextEncoding::Latin1, Route::serverOrPanelNode(panelId));
}

// ---------------------------------------------------------------- scenes and cycles

void WallCommands::getScenes()
{
    const QString text = SceneText::getSceneNames(context_->selPanel);
    // With a server the query goes out at once, without checking for a node; without one, a node
    // carrying the panel must be known, or nothing is sent or logged.
    if (!context_->serverIp.isEmpty()) {
        send(text, TextEncoding::Latin1, Route::serverOrPanelNode(context_->selPanel));
        return;
    }
    const QString node = NodeRoute::panelNodeAddress(context_->nodes, context_->selPanel);
    if (node.isEmpty())
        return;
    send(text, TextEncoding::Latin1, Route::panelNode(context_->selPanel));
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
    // This is the only command written as GBK, because it carries the typed name.
    send(SceneText::saveScene(context_->selPanel, sceneId, name), TextEncoding::Gbk, Route::serverOrGroup());
    NodeWire::pause(scenesPause);
    // After the pause the scene details are queried again, so the list shows the saved scene.
    getScenesMsg(context_->selPanel);
    return true;
}

void WallCommands::delScene(const QString &sceneId)
{
    send(SceneText::deleteScene(context_->selPanel, sceneId), TextEncoding::Latin1, Route::serverOrGroup());
    NodeWire::pause(scenesPause);
    getScenesMsg(context_->selPanel);
}

void WallCommands::callScene(const QString &sceneId, bool preDraw)
{
    if (preDraw) {
        // Pre-draw mode only asks for the scene's windows; nobody reads the
        // answer, so the wall does not change.
        if (!NodeRoute::panelNodeAddress(context_->nodes, context_->selPanel).isEmpty())
            send(WallText::getScene(context_->selPanel, sceneId), TextEncoding::Latin1,
                 Route::serverOrPanelNode(context_->selPanel));
    } else {
        send(SceneText::callScene(context_->selPanel, sceneId), TextEncoding::Latin1, Route::serverOrGroup());
        NodeWire::pause(refreshPause);
        getWindows(context_->selPanel);
    }
    // Both modes end with a key-frame request.
    sendKeyFrameRequest();
}

void WallCommands::callSceneCycle(const QStringList &sceneIds, const QString &secs)
{
    // Any running cycle is stopped first, and the start waits cyclePause (16 ms) behind the stop.
    // With a server the start goes to the server and to the panel's node.
    closeSceneCycle();
    NodeWire::pause(cyclePause);
    const QString text = SceneText::startCycle(context_->selPanel, secs, sceneIds);
    logLine(493, "ServerCallSceneCycle") << text;
    if (!context_->serverIp.isEmpty())
        send(text, TextEncoding::Latin1, Route::given(context_->serverIp, NodeProtocol::commandPort));
    send(text, TextEncoding::Latin1, Route::panelNode(context_->selPanel));
    // The cycle is kept as the panel's status. For panel "p1", scenes s1 and s2 and secs "5", the
    // key is "p1_cycle" and the value is the quoted
    // {"memb":["s1","s2"],"obj":"cycle","time":"5","uuid":"p1"}, with keys in sorted order.
    setStatus(StatusValue::cycleKey(context_->selPanel),
              StatusValue::quotedJson(StatusValue::cycleObject(context_->selPanel, sceneIds, secs)));
}

void WallCommands::closeSceneCycle()
{
    const QString text = SceneText::stopCycle(context_->selPanel);
    logLine(526, "ServerCloseSceneCycle") << text;
    if (!context_->serverIp.isEmpty())
        send(text, TextEncoding::Latin1, Route::given(context_->serverIp, NodeProtocol::commandPort));
    // The stop goes to the whole group, while the start went only to the panel's node.
    send(text, TextEncoding::Latin1, Route::group());
}

// ---------------------------------------------------------------- status values

void WallCommands::setStatus(const QString &uuid, const QString &data)
{
    // The value is announced before it is stored.
    announceStatus(data);
    storeStatus(uuid, data);
}

void WallCommands::announceStatus(const QString &data)
{
    const QString announce = NodeText::setStatus(data);
    send(announce, TextEncoding::Utf8, Route::group());
    logLine(545, "ServerSetStatus") << announce;
}

void WallCommands::storeStatus(const QString &uuid, const QString &data)
{
    QStringList presets;
    // Only matrix values look for presets, taken from the first matrix with this uuid; with no
    // match the list stays empty and the value is stored unchanged.
    if (StatusValue::kindOf(data) == QLatin1String("M")) {
        for (const matrix_data &matrix : matrices_) {
            if (matrix.uuid == uuid) {
                presets = matrix.presets;
                break;
            }
        }
    }
    // For example "M_m1_3" with presets ["a"] is stored as "M_m1_3&*a".
    const QString store = NodeText::saveClientInfo(uuid, StatusValue::storedForm(data, presets));
    send(store, TextEncoding::Utf8, Route::group());
    logLine(565, "ServerSetStatus") << store;
}

bool WallCommands::getStatus(const QString &uuid)
{
    const QString text = NodeText::getClientInfo(uuid);
    logLine(583, "ServerGetStatus") << text << context_->nodes.size() << uuid;
    // The chosenNode route yields a negative result when there is no chosen node.
    return send(text, TextEncoding::Latin1, Route::chosenNode()) >= 0;
}
