#pragma once

#include "ModelRecords.h"
#include "NodeProtocol.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

// The addressing rules of the node commands: each sender names the rule its
// command follows, and the rule picks the destination from the server
// address, the discovered nodes and the chosen node.
enum class AddressRule {
    ServerOrGroup,     // serverIp, else the command group
    ServerOrPanelNode, // serverIp, else the node that carries the panel id
    PanelNode,         // the node that carries the panel id
    ChosenNode,        // the node chosen for downloads and status
    Group,             // the command group
    Encoder,           // the signal id's text before its first "-"
    GivenAddress       // an address the caller passes
};

struct Endpoint {
    QHostAddress address;
    quint16 port = 0;
};

struct Route {
    AddressRule rule = AddressRule::Group;
    // Panel id, signal id or address text, as the rule needs.
    QString key;
    quint16 port = NodeProtocol::commandPort;

    static Route serverOrGroup()
    {
        return {AddressRule::ServerOrGroup, QString(), NodeProtocol::commandPort};
    }
    static Route serverOrPanelNode(const QString &panelId)
    {
        return {AddressRule::ServerOrPanelNode, panelId, NodeProtocol::commandPort};
    }
    static Route panelNode(const QString &panelId)
    {
        return {AddressRule::PanelNode, panelId, NodeProtocol::commandPort};
    }
    static Route chosenNode() { return {AddressRule::ChosenNode, QString(), NodeProtocol::commandPort}; }
    static Route group(quint16 port = NodeProtocol::commandPort)
    {
        return {AddressRule::Group, QString(), port};
    }
    static Route encoder(const QString &signalId, quint16 port)
    {
        return {AddressRule::Encoder, signalId, port};
    }
    static Route given(const QString &address, quint16 port)
    {
        return {AddressRule::GivenAddress, address, port};
    }
};

class NodeRoute
{
public:
    // The destination of a command, or nothing when the rule finds none (no
    // matching node, no chosen node, or an address text that is no IPv4
    // address): such a command is not sent.
    static std::optional<Endpoint> resolve(const Route &route, const QString &serverIp,
                                           const QList<node_data> &nodes, int nodeIndex);

    // The address of the first node whose id equals panelId; empty when none.
    static QString panelNodeAddress(const QList<node_data> &nodes, const QString &panelId);
    // The id of the first node whose address equals ip; empty when none.
    static QString panelIdOfAddress(const QList<node_data> &nodes, const QString &ip);
    // The encoder of a signal id: the text before its first "-", or the whole id.
    static QString encoderAddress(const QString &signalId);
};
