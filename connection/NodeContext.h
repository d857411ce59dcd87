#pragma once

#include "ModelRecords.h"
#include "NodeRoute.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

// The state of the connection that the login, the discovery, the wall
// commands and the reply and event dispatchers share: the addresses, the
// selected panel, the nodes that answered the discovery and the chosen node.
// The core object owns it; the others hold a pointer and read it at every
// call. GUI thread only.
struct NodeContext {
    QString localIp;
    QString serverIp;
    QString selPanel;
    QList<node_data> nodes; // nodes that answered the discovery, in answer order
    int nodeIndex = -1;     // the chosen node; -1 while none is chosen

    // The destination of a command by its addressing rule; nothing when the
    // rule finds none.
    std::optional<Endpoint> resolve(const Route &route) const
    {
        return NodeRoute::resolve(route, serverIp, nodes, nodeIndex);
    }
    // The chosen node, or nullptr while none is chosen.
    const node_data *chosenNode() const
    {
        return nodeIndex >= 0 && nodeIndex < nodes.size() ? &nodes.at(nodeIndex) : nullptr;
    }

    // The host server or a node that answered the discovery (as the dotted
    // address text the log lines carry): the senders whose lines keep a
    // share of a socket's log budget of their own.
    bool ownPeer(const QString &sender) const
    {
        if (sender.isEmpty())
            return false;
        if (sender == serverIp)
            return true;
        return std::any_of(nodes.cbegin(), nodes.cend(),
                           [&sender](const node_data &node) { return node.ip == sender; });
    }

    // An IPv4 address received as IPv4-mapped IPv6 ("::ffff:a.b.c.d") in its
    // plain IPv4 form; any other address as it is.
    static QHostAddress plainIpv4(const QHostAddress &address)
    {
        bool mapped = false;
        const quint32 v4 = address.toIPv4Address(&mapped);
        return mapped ? QHostAddress(v4) : address;
    }
};
