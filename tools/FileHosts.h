#pragma once

#include "FileHostRecords.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

// The file hosts found on the network and their trees. Fed by the answers
// on the host socket; answers the signal tool dialog's questions. The list
// only grows during a run and is kept across project loads (every login
// sends a new discovery, and the answers usually arrive before the project
// has loaded).
class FileHosts
{
public:
    static constexpr quint16 port = 3210;
    // Limits for what any host on the network may send.
    static constexpr int maxDatagram = 65507;
    static constexpr int maxHosts = 256;
    static constexpr int maxNodes = 4096;

    enum class Outcome { Ignored, HostAdded, HostKnown, TreeStored };

    // ---- requests
    static QByteArray discoveryRequest();
    static QByteArray treeRequest();
    static QByteArray controlCommand(int type, const QString &id, const QString &cmd);

    // ---- answers
    // One datagram from address ip (analyzHostMsg).
    Outcome handle(const QString &ip, const QByteArray &data);

    // ---- queries; vencIp is a signal id, only its encoder address counts
    // The first host whose encoder address matches, or null.
    const host_data *hostOfEncoder(const QString &vencIp) const;
    QString hostIpOf(const QString &vencIp) const;
    // The listing of one folder: the folder itself first ("/:" for "0",
    // else its name and ":"), then its entries. Empty when the encoder has no
    // host, or no node has that id.
    QJsonArray folder(const QString &vencIp, const QString &pid) const;

    const QList<host_data> &hosts() const { return hostDataList; }
    QList<host_data> &hosts() { return hostDataList; }

private:
    QList<host_data> hostDataList;
};
