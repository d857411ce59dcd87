#pragma once

#include "DatagramRecorder.h"
#include "NodeContext.h"
#include "NodeWire.h"
#include "ProjectModel.h"
#include "ReplyDispatcher.h"
#include "WallCommands.h"

#include <QStringList>

// The wall commands and the reply dispatcher joined as the core object joins
// them, over a recorder instead of the sockets, with a small project: two
// signals of one encoder, one of another, two multi-signals and a matrix.
// The client is 192.0.2.1; nodes 192.0.2.2 (panel 1) and 192.0.2.3 (panel 2).
struct WallFixture {
    WallFixture();

    // Every signal the dispatcher emits, as one line of text each: its name
    // and its arguments (maps as compact JSON).
    QStringList emitted;

    ProjectModel model;
    NodeContext context;
    DatagramRecorder recorder;
    NodeWire wire;
    WallCommands commands{wire, &context, model.matrixDataList};
    ReplyDispatcher dispatcher{model, &context, commands};

    // "text -> address:port" of each datagram sent.
    QStringList sent() const;
};
