/*
 * Turns the subtitle dialog's three actions into work on the paced queue. make renders the text,
 * converts the picture to a YUV 4:2:0 frame and starts its upload; then, like show, it queues the
 * status value, one placement command per output of the chosen row, and a delayed status query.
 * close queues the disabled status, one hide command to the command group, and the query. The
 * selected panel id is copied at each call, so queued tasks keep the panel that was selected at
 * that moment.
 */
#include "SubtitleTool.h"

#include "Log.h"
#include "NodeProtocol.h"
#include "PacedQueue.h"
#include "StatusValue.h"
#include "SubtitleFrame.h"
#include "SubtitlePlacement.h"
#include "WallCommands.h"

SubtitleTool::SubtitleTool(NodeWire &wire, PacedQueue &queue, WallCommands &wallCommands,
                           const QList<panel_data> &panels, const QList<node_data> &nodes,
                           const QString &selPanel)
    : wire_(wire), queue_(queue), wallCommands_(wallCommands), panels_(panels), nodes_(nodes),
      selPanel_(selPanel), upload_(wire, queue)
{
}

void SubtitleTool::make(const QVariantMap &osdMap)
{
    logLine(5004, "makeOSDImage") << osdMap;
    const SubtitleSettings settings = SubtitleSettings::fromMap(osdMap);
    const QString panelId = selPanel_;
    const QImage picture = SubtitleFrame::render(settings.text, settings.font, settings.fontCol,
                                                 settings.bkCol, settings.height);
    const QByteArray frame = SubtitleFrame::frameYUV420(picture, settings.bkCol, settings.fontCol);
    upload_.multicast(panelId, frameName(), frame, !nodes_.isEmpty());
    queueStatus(settings, true, panelId);
    queuePlacement(settings, panelId);
    queueStatusQuery(panelId);
}

void SubtitleTool::show(const QVariantMap &osdMap)
{
    const SubtitleSettings settings = SubtitleSettings::fromMap(osdMap);
    const QString panelId = selPanel_;
    queueStatus(settings, true, panelId);
    queuePlacement(settings, panelId);
    queueStatusQuery(panelId);
}

void SubtitleTool::close(const QVariantMap &osdMap)
{
    const SubtitleSettings settings = SubtitleSettings::fromMap(osdMap);
    const QString panelId = selPanel_;
    queueStatus(settings, false, panelId);
    const QByteArray hide = NodeWire::encode(SubtitleSettings::hideCommand(panelId), TextEncoding::Latin1);
    NodeWire *wire = &wire_;
    // The task holds a pointer to the wire rather than a copy, so the wire must outlive every
    // queued task.
    queue_.enqueue(0, [wire, hide] {
        wire->write(UdpChannel::Send, hide, QHostAddress(QString::fromLatin1(NodeProtocol::commandGroup)),
                    PictureUpload::commandPort);
    });
    queueStatusQuery(panelId);
}

void SubtitleTool::queueStatus(const SubtitleSettings &settings, bool enable, const QString &panelId)
{
    const QString value = StatusValue::quotedJson(settings.statusObject(enable, panelId));
    WallCommands *wall = &wallCommands_;
    queue_.enqueue(0, [wall, panelId, value] { wall->setStatus(panelId, value); });
}

void SubtitleTool::queuePlacement(const SubtitleSettings &settings, const QString &panelId)
{
    const panel_data *panel = nullptr;
    for (const panel_data &p : panels_) {
        if (p.id == panelId) {
            panel = &p;
            break;
        }
    }
    // An unknown panel or a y below every row queues no placement, even though the status value
    // has already been queued.
    if (!panel)
        return;
    const SubtitlePlacement::Row row = SubtitlePlacement::choose(*panel, settings.y);
    if (!row.found)
        return;
    const QByteArray command =
        NodeWire::encode(settings.placementCommand(panelId, row.position), TextEncoding::Latin1);
    NodeWire *wire = &wire_;
    for (const QString &address : row.addresses) {
        QHostAddress to;
        // Each address must parse as IPv4; a bad entry is logged and skipped, and the other
        // outputs still get the command.
        if (!to.setAddress(address) || to.protocol() != QAbstractSocket::IPv4Protocol) {
            logLine(5573, "makeOSDImage") << "not an IPv4 address:" << address;
            continue;
        }
        queue_.enqueue(0, [wire, command, to] {
            wire->write(UdpChannel::Send, command, to, PictureUpload::commandPort);
        });
    }
}

void SubtitleTool::queueStatusQuery(const QString &panelId)
{
    WallCommands *wall = &wallCommands_;
    // Queued with a delay of statusPause (33 ms) instead of 0, behind the status write and
    // placement commands queued before it.
    queue_.enqueue(statusPause, [wall, panelId] { wall->getStatus(panelId); });
}
