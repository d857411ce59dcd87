#pragma once

#include "DeviceLists.h"

#include <QJsonArray>
#include <QString>

// The device lists as one line of text, for comparing whole states:
// "audios=7:Mic:input:0:0 cameras=1:Cam ... monitors=1 addresses=0 current=-1".
// Audio records are num:name:model:volume:mute, switches num:name:state,
// web pages num:name:url, the other device lists num:name; monitors and
// addresses give their record counts.
QString dumpLists(const DeviceLists &lists);

// A device tree in a short form: "a(0)[b(1)[x(2)=c1]]", a leaf carrying its
// index code or address after "=". Fails the running test when a node has
// other keys than a node or a leaf has.
QString dumpTree(const QJsonArray &tree, const QString &codeKey);
