#pragma once

#include <QByteArray>
#include <QString>

// Texts of the discovery, download and status commands.
class NodeText
{
public:
    // The discovery request to the command group.
    static QString getNodes();
    // The request of one whole file from the chosen node, answered in chunks
    // to the download port.
    static QString downloadFile(const QString &nodeId, const QString &file, const QString &localIp);
    // The repeat of a request for the chunks still missing ("3,17,18").
    static QString downloadMissing(const QString &nodeId, const QString &file, const QString &localIp,
                                   const QString &missingChunks);
    // The stored value of a status key.
    static QString getClientInfo(const QString &key);
    // The announcement of a status value to every client.
    static QString setStatus(const QString &data);
    // The stored form of a status value, kept by the nodes.
    static QString saveClientInfo(const QString &uuid, const QString &stored);
    // The request of the server's camera tree (compact JSON).
    static QByteArray signalResourcesTree();
};
