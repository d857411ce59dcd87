#pragma once

#include "FileHostRecords.h"

// Linking and searching a file host's tree.
class FileHostTree
{
public:
    // What one linking did, for the one diagnostic line of a tree answer.
    struct Linked {
        int nodes = 0;    // nodes in the flat list
        int orphans = 0;  // nodes whose parent id names no node
        int loops = 0;    // nodes left at the top because their parent lies in their own subtree
        qint64 steps = 0; // node visits and look-ups the linking made (at most a few per node)
    };

    // Links a flat node list (nodes without children) into a tree in place, in one pass in list
    // order: a node whose pid is "0" stays at the top level; any other node
    // goes, as the last child, under the node with its pid (the first such
    // node of the list when ids repeat), so a child listed before its parent
    // is still linked. A node whose parent is missing, or would be the node
    // itself or one of its descendants, stays at the top level. Linear in the
    // number of nodes, whatever their order or depth.
    static Linked CallHostFileTree(QList<host_file_data> &nodes);

    // The first node with that id in a depth-first, pre-order walk of the
    // list and its descendants; null when there is none.
    static host_file_data *findHostFileNode(const QString &id, QList<host_file_data> &nodes);
    static const host_file_data *findHostFileNode(const QString &id, const QList<host_file_data> &nodes);
};
