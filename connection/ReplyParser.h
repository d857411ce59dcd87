#pragma once

#include "ModelRecords.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Turns the parts of the nodes' brace replies, the encoders' settings answer
// and the server's camera tree into the payloads the QML side receives. A
// part or item that a reply lacks reads as the empty text, so a malformed
// reply yields empty values and never fails. Counts are capped: one UDP
// datagram could otherwise list thousands of tiny entries and flood QML.
class ReplyParser
{
public:
    static constexpr int maxWindows = 128;  // windows of one panel in one reply: what a wall shows
    static constexpr int maxScenes = 512;   // scenes of one panel in one reply
    static constexpr int maxCameras = 1024; // cameras of one resource tree
    static constexpr int maxVencKeys = 256; // lines of one settings answer

    // One window item (a brace part split at ","). The source's stream
    // addresses come from the first project signal with that id, when there
    // is one; an item of more than six fields is a multi-signal window. Its
    // "index" (the window id up to its first "_") comes from the network:
    // anything but the decimal index of one of the multiCount multi-signals
    // becomes "-1", which the model queries answer with nothing, so the view
    // falls back to a single tile.
    static QVariantMap windowMap(const QStringList &items, const QList<signal_data> &signalList,
                                 int multiCount);
    static QJsonObject windowJson(const QStringList &items, const QList<signal_data> &signalList,
                                  int multiCount);
    // The multi-signal index of a window id, or -1 when it names none.
    static int multiIndex(const QString &windowId, int multiCount);

    // "GetWindows" reply parts: the window items of parts 2 on, capped.
    static QList<QStringList> windowItems(const QStringList &parts);

    // "GetSceneNames" reply parts: the scene ids and names of parts 2 on.
    struct SceneNames {
        QStringList ids;
        QStringList names;
    };
    static SceneNames sceneNames(const QStringList &parts);

    // "GetScenes" reply parts: {"panel_id", "scene_array": [{"scene_id",
    // "scene_name", "scene_blocks": [window...]}]}. Each scene is written as
    // its id, ",", its name, "," and its window command, so the scenes hold
    // ";" themselves and are found again by cutting at "};".
    static QJsonObject scenes(const QStringList &parts, const QList<signal_data> &signalList, int multiCount);

    // The encoders' settings answer: UTF-8 text whose first line is exactly
    // "[venc]", then "key=value" lines.
    static bool isVencAnswer(const QString &utf8Text);
    static QVariantMap vencMap(const QString &utf8Text);

    // The server's camera resource tree: one signal per object of
    // data.list, with no preview thread.
    static QList<signal_data> cameraSignals(const QJsonObject &answer);
};
