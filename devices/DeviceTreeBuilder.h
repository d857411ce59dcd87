#pragma once

#include "DeviceRecords.h"

#include <QJsonArray>
#include <QList>

// Builds the tree of the monitor groups or of the address book for a tree
// view. Each group's path is split at "/" (empty segments dropped); the
// segments become nodes {"name", "level", "subNode"} with "level" counting
// from 0 at the root, and the group's entries become leaves {"name",
// "level" = the number of segments, "index_code" or "ip", "subNode": []}.
//
// Groups are added one after another. A group descends through the nodes
// whose names match its segments (the first match at each level, leaves
// included) and adds the rest of its path, with its leaves, at the first
// level that has no match. A group whose whole path is already in the tree,
// or whose path has no segment, adds nothing: its entries do not appear,
// also when its path is only the beginning of an earlier group's path.
class DeviceTreeBuilder
{
public:
    static QJsonArray monitorTree(const QList<monitor_data> &monitors);
    static QJsonArray addressTree(const QList<address_data> &addresses);
};
