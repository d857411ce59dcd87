#include "FileHostTree.h"

#include <QHash>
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

FileHostTree::Linked FileHostTree::CallHostFileTree(QList<host_file_data> &nodes)
{
    Linked linked;
    const int count = nodes.size();
    linked.nodes = count;

    // The first node of each id, in list order.
    QHash<QString, int> byId;
    byId.reserve(count);
    for (int i = 0; i < count; ++i) {
        ++linked.steps;
        if (!byId.contains(nodes.at(i).id))
            byId.insert(nodes.at(i).id, i);
    }

    // Nodes are linked in list order, each while it is a top-level node.
    // Putting node x under p closes a loop exactly when x is the root of
    // p's tree, so each tree's root is tracked as the trees grow (a
    // union-find with path halving keeps every look-up short).
    QVector<int> parent(count, -1);
    QVector<int> root(count);
    for (int i = 0; i < count; ++i)
        root[i] = i;
    auto rootOf = [&](int x) {
        while (root[x] != x) {
            root[x] = root[root[x]];
            x = root[x];
            ++linked.steps;
        }
        return x;
    };
    for (int x = 0; x < count; ++x) {
        ++linked.steps;
        const QString &pid = nodes.at(x).pid;
        if (pid == QLatin1String("0"))
            continue;
        const auto found = byId.constFind(pid);
        if (found == byId.constEnd()) {
            ++linked.orphans;
            continue;
        }
        const int p = found.value();
        if (rootOf(p) == x) {
            ++linked.loops;
            continue;
        }
        parent[x] = p;
        root[x] = p;
    }

    // Children in list order, which is the order they were linked in.
    QVector<QVector<int>> children(count);
    QVector<int> tops;
    for (int x = 0; x < count; ++x) {
        ++linked.steps;
        if (parent[x] < 0)
            tops.append(x);
        else
            children[parent[x]].append(x);
    }

    // Built from the leaves up, with an explicit stack so that a deep chain
    // cannot exhaust the call stack; a finished child is shared into its
    // parent, not copied.
    QVector<host_file_data> built(count);
    QVector<std::pair<int, int>> stack; // node, next child to build
    QList<host_file_data> result;
    result.reserve(tops.size());
    for (const int top : qAsConst(tops)) {
        stack.append({top, 0});
        while (!stack.isEmpty()) {
            const int x = stack.last().first;
            const int next = stack.last().second;
            ++linked.steps;
            if (next < children.at(x).size()) {
                ++stack.last().second;
                stack.append({children.at(x).at(next), 0});
                continue;
            }
            stack.removeLast();
            host_file_data node = nodes.at(x);
            node.children.clear();
            node.children.reserve(children.at(x).size());
            for (const int child : children.at(x))
                node.children.append(built.at(child));
            built[x] = node;
            for (const int child : children.at(x))
                built[child] = host_file_data();
        }
        result.append(built.at(top));
        built[top] = host_file_data();
    }
    nodes = result;
    return linked;
}
