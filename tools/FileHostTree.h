#pragma once

#include "FileHostRecords.h"

// Linking and searching a file host's tree.
class FileHostTree
{
public:
    // Links a flat node list into a tree in place, in one pass in list
    // order: a node whose pid is "0" stays at the top level; any other node
    // goes under the first node with its pid (children included), so a
    // child listed before its parent is still linked. A node whose parent is
    // missing, or would be the node itself or one of its descendants, stays
    // at the top level.
    static void CallHostFileTree(QList<host_file_data> &nodes);

    // The first node with that id in a depth-first, pre-order walk of the
    // list and its descendants; null when there is none.
    static host_file_data *findHostFileNode(const QString &id, QList<host_file_data> &nodes);
    static const host_file_data *findHostFileNode(const QString &id, const QList<host_file_data> &nodes);
};
