/*
 * Turns a Route into an IPv4 endpoint, using the server address, the node list and the chosen
 * index. Each rule only picks an address text; endpointOf then checks that text the same way for
 * every rule.
 */
#include "NodeRoute.h"

static std::optional<Endpoint> endpointOf(const QString &text, quint16 port)
{
    QHostAddress address;
    // Empty text, text that does not parse, or a non-IPv4 address all give no destination. A node
    // listed with such an address can therefore never receive a command.
    if (text.isEmpty() || !address.setAddress(text) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    return Endpoint{address, port};
}

std::optional<Endpoint> NodeRoute::resolve(const Route &route, const QString &serverIp,
                                           const QList<node_data> &nodes, int nodeIndex)
{
    const QString group = QString::fromLatin1(NodeProtocol::commandGroup);
    switch (route.rule) {
    case AddressRule::ServerOrGroup:
        // An empty server address falls back to the command group.
        return endpointOf(serverIp.isEmpty() ? group : serverIp, route.port);
    case AddressRule::ServerOrPanelNode:
        if (!serverIp.isEmpty())
            return endpointOf(serverIp, route.port);
        return endpointOf(panelNodeAddress(nodes, route.key), route.port);
    case AddressRule::PanelNode:
        return endpointOf(panelNodeAddress(nodes, route.key), route.port);
    case AddressRule::ChosenNode:
        // This is the same range test as chosenNode, so the index -1 before any choice gives no
        // destination.
        if (nodeIndex < 0 || nodeIndex >= nodes.size())
            return std::nullopt;
        return endpointOf(nodes.at(nodeIndex).ip, route.port);
    case AddressRule::Group:
        return endpointOf(group, route.port);
    case AddressRule::Encoder:
        return endpointOf(encoderAddress(route.key), route.port);
    case AddressRule::GivenAddress:
        return endpointOf(route.key, route.port);
    }
    // Reached only for a rule value outside the enum.
    return std::nullopt;
}

QString NodeRoute::panelNodeAddress(const QList<node_data> &nodes, const QString &panelId)
{
    for (const node_data &node : nodes) {
        if (node.id == panelId)
            return node.ip;
    }
    return QString();
}

QString NodeRoute::panelIdOfAddress(const QList<node_data> &nodes, const QString &ip)
{
    for (const node_data &node : nodes) {
        if (node.ip == ip)
            return node.id;
    }
    return QString();
}

QString NodeRoute::encoderAddress(const QString &signalId)
{
    const int dash = signalId.indexOf(QLatin1Char('-'));
    return dash < 0 ? signalId : signalId.left(dash);
}
