#pragma once

#include "FileHostRecords.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class NodeWire;
class QJsonObject;
class QUdpSocket;

// The file hosts found on the network and their trees. Fed by the answers
// on the host socket; answers the signal tool dialog's questions. The list
// only grows during a run and is kept across project loads (every login
// sends a new discovery, and the answers usually arrive before the project
// has loaded).
//
// Any machine on the network can send to the host socket, so what it takes
// is bounded: discovery answers only for a while after a discovery request,
// a few records per address, a tree only from a host that was asked for it
// (one answer per request), a few datagrams per wake-up of the GUI thread,
// and one diagnostic line per answer.
class FileHosts
{
public:
    static constexpr quint16 port = 3210;
    // Limits for what any host on the network may send.
    static constexpr int maxDatagram = 65507;
    static constexpr int maxHosts = 256;
    static constexpr int maxHostsPerAddress = 4;
    static constexpr int maxNodes = 4096;
    // Datagrams handled per wake-up: a tree answer of the largest size takes
    // about a millisecond to read and link, so a burst cannot hold the GUI.
    static constexpr int datagramsPerWake = 4;
    // How long after a discovery request its answers are taken.
    static constexpr qint64 discoveryWindowMsecs = 5000;

    enum class Outcome { Ignored, HostAdded, HostKnown, TreeStored };

    // A monotonic clock in milliseconds; tests give their own.
    using Clock = std::function<qint64()>;
    explicit FileHosts(Clock clock = Clock());

    // ---- requests
    static QByteArray discoveryRequest();
    static QByteArray treeRequest();
    static QByteArray controlCommand(int type, const QString &id, const QString &cmd);

    // The discovery request goes out now: its answers are taken for a while.
    void discoveryRequested();
    // The address to send the tree request for a signal's encoder to (the
    // first host of that encoder), now counted as asked; empty when the
    // encoder has no host. Writes the diagnostic lines of the search.
    QString treeRequestTo(const QString &vencIp);
    // Sends the tree request for a signal's encoder to its first host on
    // the host socket; nothing when the encoder has no host.
    void sendTreeRequest(const QString &vencIp, NodeWire &wire);
    // The control command for node `id` of the host at `ip`; empty when no
    // host at that address listed such a node (the dialog's placeholder
    // entry, the "/:" entry, a node of an older tree), so nothing is sent.
    QByteArray controlCommandFor(int type, const QString &id, const QString &cmd, const QString &ip) const;

    // ---- answers
    // One datagram from address ip (analyzHostMsg).
    Outcome handle(const QString &ip, const QByteArray &data);
    // Reads and handles at most datagramsPerWake datagrams of the socket;
    // the socket's notifier calls again for the rest. Returns how many.
    int readPending(QUdpSocket *socket);

    // ---- queries; vencIp is a signal id, only its encoder address counts
    // The first host whose encoder address matches, or null.
    const host_data *hostOfEncoder(const QString &vencIp) const;
    QString hostIpOf(const QString &vencIp) const;
    // The listing of one folder: the folder itself first ("/:" for "0",
    // else its name and ":"), then its entries. Empty when the encoder has no
    // host, or no node has that id.
    QJsonArray folder(const QString &vencIp, const QString &pid) const;

    const QList<host_data> &hosts() const { return hostDataList; }

private:
    Outcome discoveryAnswer(const QString &ip, const QJsonObject &object);
    Outcome treeAnswer(const QString &ip, const QJsonObject &object);

    Clock clock;
    QList<host_data> hostDataList;
    // When the last discovery request went out; none yet before the first.
    qint64 discoveryAt = -1;
    // Addresses asked for their tree and not yet answered.
    QSet<QString> asked;
};
