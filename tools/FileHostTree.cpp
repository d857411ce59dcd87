#include "FileHostTree.h"

#include "Log.h"

#include <QVector>

#include <utility>

namespace
{
// A depth-first, pre-order walk with an explicit stack, so that a deep chain
// of folders cannot exhaust the call stack. Non-const lists are reached
// through their non-const operators, which detach shared copies before a
// node is handed out for changing.
template <typename List, typename Node> Node *findIn(const QString &id, List &nodes)
{
    QVector<std::pair<List *, int>> stack;
    stack.append({&nodes, 0});
    while (!stack.isEmpty()) {
        List *list = stack.last().first;
        const int index = stack.last().second;
        if (index >= list->size()) {
            stack.removeLast();
            continue;
        }
        ++stack.last().second;
        Node &node = (*list)[index];
        if (node.id == id)
            return &node;
        if (!node.children.isEmpty())
            stack.append({&node.children, 0});
    }
    return nullptr;
}
} // namespace

const host_file_data *FileHostTree::findHostFileNode(const QString &id, const QList<host_file_data> &nodes)
{
    return findIn<const QList<host_file_data>, const host_file_data>(id, nodes);
}

host_file_data *FileHostTree::findHostFileNode(const QString &id, QList<host_file_data> &nodes)
{
    return findIn<QList<host_file_data>, host_file_data>(id, nodes);
}

void FileHostTree::CallHostFileTree(QList<host_file_data> &nodes)
{
    int i = 0;
    while (i < nodes.size()) {
        const host_file_data node = nodes.at(i);
        if (node.pid == QLatin1String("0")) {
            ++i;
            continue;
        }
        // A parent that is the node itself or lies in its subtree would
        // take the node out of the tree and make every walk endless.
        const QList<host_file_data> self{node};
        if (findHostFileNode(node.pid, self)) {
            logLine(4152, "CallHostFileTree") << "node would be its own ancestor:id=" << node.id
                                              << " pid=" << node.pid << " name=" << node.name;
            ++i;
            continue;
        }
        host_file_data *parent = findHostFileNode(node.pid, nodes);
        if (!parent) {
            logLine(4150, "CallHostFileTree")
                << "can not find node parent:id=" << node.id << " pid=" << node.pid << " name=" << node.name;
            ++i;
            continue;
        }
        logLine(4144, "CallHostFileTree") << i << node.pid << node.id;
        parent->children.append(node);
        nodes.removeAt(i);
    }
}
