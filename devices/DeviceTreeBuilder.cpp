/*
 * Turns the flat list of groups into nested nodes and then into JSON. Tree::add walks down the
 * existing nodes segment by segment and grafts one new chain, built by branch, where the walk
 * stops. json() then converts the roots recursively. The leaf's code goes under the key given at
 * construction.
 */
#include "DeviceTreeBuilder.h"

#include <QJsonObject>
#include <QStringList>

#include <vector>

namespace
{

// A branch node has leaf false and an empty code. A leaf node has leaf true, a code and no
// children.
struct Node {
    QString name;
    int level = 0;
    bool leaf = false;
    QString code; // index code or address of a leaf
    std::vector<Node> children;
};

class Tree
{
public:
    explicit Tree(const char *codeKey) : codeKey_(QLatin1String(codeKey)) {}

    void add(const QString &path, const QStringList &names, const QStringList &codes)
    {
        // With SkipEmptyParts, "a//b/" gives ["a","b"], so extra slashes change neither the depth
        // nor the levels.
        const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const int n = segments.size();
        // Pointers into the child vectors stay valid during the walk because the only push_back
        // ends it.
        std::vector<Node> *current = &roots_;
        for (int level = 0; level < n; ++level) {
            Node *match = nullptr;
            for (Node &node : *current) {
                if (node.name == segments.at(level)) {
                    match = &node;
                    break;
                }
            }
            if (!match) {
                // Example: the tree holds A/B, and A/C/D is added with names [x]. A matches, C
                // does not, so C (level 1) → D (level 2) → leaf x (level 3) is pushed under A.
                current->push_back(branch(segments, level, names, codes));
                return;
            }
            current = &match->children;
        }
        // Every segment already exists (or there is none): nothing is added.
    }

    QJsonArray json() const { return toJson(roots_); }

private:
    // The node of segment `from` with the rest of the path and the leaves.
    static Node branch(const QStringList &segments, int from, const QStringList &names,
                       const QStringList &codes)
    {
        const int n = segments.size();
        Node node;
        node.name = segments.at(from);
        node.level = from;
        if (from == n - 1) {
            for (int k = 0; k < names.size(); ++k) {
                Node leaf;
                leaf.name = names.at(k);
                leaf.level = n;
                leaf.leaf = true;
                // When there are fewer codes than names, a leaf without a code gets an empty text;
                // codes beyond the names are ignored.
                leaf.code = k < codes.size() ? codes.at(k) : QStringLiteral("");
                node.children.push_back(leaf);
            }
        } else {
            node.children.push_back(branch(segments, from + 1, names, codes));
        }
        return node;
    }

    QJsonArray toJson(const std::vector<Node> &nodes) const
    {
        QJsonArray out;
        for (const Node &node : nodes) {
            QJsonObject o;
            o.insert(QStringLiteral("name"), node.name);
            o.insert(QStringLiteral("level"), node.level);
            // Only leaves carry the code key. "subNode" is always written, an empty array for a
            // leaf.
            if (node.leaf)
                o.insert(codeKey_, node.code);
            o.insert(QStringLiteral("subNode"), toJson(node.children));
            out.append(o);
        }
        return out;
    }

    QString codeKey_;
    std::vector<Node> roots_;
};

} // namespace

QJsonArray DeviceTreeBuilder::monitorTree(const QList<monitor_data> &monitors)
{
    // The leaves of the monitor tree carry their index code under "index_code".
    Tree tree("index_code");
    for (const monitor_data &m : monitors)
        tree.add(m.path, m.names, m.indexCodes);
    return tree.json();
}

QJsonArray DeviceTreeBuilder::addressTree(const QList<address_data> &addresses)
{
    // The leaves of the address tree carry their address under "ip".
    Tree tree("ip");
    for (const address_data &a : addresses)
        tree.add(a.path, a.names, a.ips);
    return tree.json();
}
