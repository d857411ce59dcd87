#pragma once

#include "AlarmAnswers.h"
#include "BackgroundUpload.h"
#include "ControlLanes.h"
#include "EncoderRequests.h"
#include "EventDispatcher.h"
#include "FileHosts.h"
#include "HeartbeatCheck.h"
#include "InlineSteps.h"
#include "MatrixPresets.h"
#include "NodeContext.h"
#include "NodeWire.h"
#include "PacedQueue.h"
#include "PreviewSet.h"
#include "ProjectEncoders.h"
#include "ProjectModel.h"
#include "ReplyDispatcher.h"
#include "ScriptRunner.h"
#include "ScriptTcpLink.h"
#include "SessionEnd.h"
#include "SubtitleTool.h"
#include "WallCommands.h"

#include <QList>
#include <QSize>

#include <functional>

// The parts of the core object that are built from each other, in numbered
// steps: CoreParts<N> holds what step N builds and derives from step N - 1,
// so a part's initialiser can name only the parts of its own step and of the
// steps before it. A part moved to a step before one of the parts it takes
// does not compile: the name is not there yet. Step 0 holds the parts that
// take no other, step 3 the usual names of the model's lists; every other
// step holds one part, so that no part can be written before another of its
// own step. The core object derives from the last step: the steps are built
// in their order before its own members, and released in the reverse one.
template <int Step> struct CoreParts;

template <> struct CoreParts<0> {
    // Addresses, selected panel, discovered nodes and the chosen node.
    NodeContext context;
    // The one way out for datagrams of the four UDP sockets.
    NodeWire wire;
    // Filled by the project's loader.
    ProjectModel model;
    // One lane per widget: a widget's script payloads leave in call order,
    // paced, and never wait for another widget's. The TCP payloads go
    // through the link's own thread.
    ControlLanes controlLanes;
    ScriptTcpLink scriptTcp;
    // The uploads' own paced queue: their chunks keep their spacing and no
    // control waits behind them.
    PacedQueue uploadQueue;
};

template <> struct CoreParts<1> : CoreParts<0> {
    // "heart" on the command socket; on a failed write the command and scan
    // sockets are made anew and the worker threads restarted.
    HeartbeatCheck heartbeat{wire};
};

template <> struct CoreParts<2> : CoreParts<1> {
    // The preview receivers and level meters of the loaded project; the core
    // object takes the meters' readings itself.
    PreviewSet previewSet{nullptr, context.localIp};
};

template <> struct CoreParts<3> : CoreParts<2> {
    // The usual names of the model's lists.
    QList<signal_data> &signalDataList = model.signalDataList;
    QList<panel_data> &panelDataList = model.panelDataList;
    QList<matrix_data> &matrixDataList = model.matrixDataList;
    QSize &uiSize = model.uiSize;
};

template <> struct CoreParts<4> : CoreParts<3> {
    WallCommands wallCommands{wire, &context, model.matrixDataList};
};

template <> struct CoreParts<5> : CoreParts<4> {
    ReplyDispatcher replyDispatcher{model, &context, wallCommands};
};

template <> struct CoreParts<6> : CoreParts<5> {
    EventDispatcher eventDispatcher{model.signalDataList, &context};
};

template <> struct CoreParts<7> : CoreParts<6> {
    AlarmAnswers alarmAnswers{wire, eventDispatcher.senders()};
};

template <> struct CoreParts<8> : CoreParts<7> {
    EncoderRequests encoderRequests{wire};
};

template <> struct CoreParts<9> : CoreParts<8> {
    // The hosts of the project's encoders keep their place in a full host
    // list; those refused before the project loaded come in with it.
    ProjectEncoders projectEncoders{model};
};

template <> struct CoreParts<10> : CoreParts<9> {
    FileHosts fileHosts{projectEncoders};
};

template <> struct CoreParts<11> : CoreParts<10> {
    MatrixPresets matrixPresets{matrixDataList, wallCommands};
};

template <> struct CoreParts<12> : CoreParts<11> {
    // The Inline command lines of the button scripts.
    InlineSteps inlineSteps{context, wallCommands, matrixPresets};
};

template <> struct CoreParts<13> : CoreParts<12> {
    ScriptRunner scriptRunner{wire, controlLanes, scriptTcp, inlineSteps};
};

template <> struct CoreParts<14> : CoreParts<13> {
    SubtitleTool subtitleTool{wire,          uploadQueue,   wallCommands,
                              panelDataList, context.nodes, context.selPanel};
};

// The last two steps take the core object's own arguments.
template <> struct CoreParts<15> : CoreParts<14> {
    explicit CoreParts(BackgroundDialogs &dialogs)
        : backgroundUpload(wire, uploadQueue, panelDataList, context.selPanel, dialogs)
    {
    }
    BackgroundUpload backgroundUpload;
};

// dropControls: what a logout drops besides the level meters that run (the
// waiting controls, the meters not announced yet).
template <> struct CoreParts<16> : CoreParts<15> {
    CoreParts(BackgroundDialogs &dialogs, std::function<void()> dropControls)
        : CoreParts<15>(dialogs), sessionEnd(previewSet, std::move(dropControls))
    {
    }
    SessionEnd sessionEnd;
};

// Every part: the core object derives from it.
using AllCoreParts = CoreParts<16>;
