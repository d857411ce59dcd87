#pragma once

#include "ModelRecords.h"
#include "PictureUpload.h"
#include "SubtitleSettings.h"

#include <QList>
#include <QString>
#include <QVariantMap>

class PacedQueue;
class WallCommands;

// The subtitle of the selected wall panel: render and upload its picture,
// place it on the outputs of the row that holds it, show or hide it, and
// store its settings as the panel's status value. Every datagram goes
// through the paced queue, behind whatever is queued already, so a hide
// asked for before a new picture reaches the nodes first. GUI thread only.
class SubtitleTool
{
public:
    static constexpr int statusPause = 33; // ms before the status query
    static QString frameName() { return QStringLiteral("osd1.yuv"); }

    // The lists and the selected panel are the core object's, read at every
    // call.
    SubtitleTool(NodeWire &wire, PacedQueue &queue, WallCommands &wallCommands,
                 const QList<panel_data> &panels, const QList<node_data> &nodes, const QString &selPanel);

    void make(const QVariantMap &osdMap);
    void show(const QVariantMap &osdMap);
    void close(const QVariantMap &osdMap);

private:
    void queueStatus(const SubtitleSettings &settings, bool enable, const QString &panelId);
    void queuePlacement(const SubtitleSettings &settings, const QString &panelId);
    void queueStatusQuery(const QString &panelId);

    NodeWire &wire_;
    PacedQueue &queue_;
    WallCommands &wallCommands_;
    const QList<panel_data> &panels_;
    const QList<node_data> &nodes_;
    const QString &selPanel_;
    PictureUpload upload_;
};
