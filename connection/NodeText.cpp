/*
 * Builds the discovery, download and status command texts, each a brace frame with fields split by
 * ";" and items split by ",". The caller's values go into the fields as given, with no escaping.
 */
#include "NodeText.h"

#include "NodeProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>

QString NodeText::getNodes()
{
    return QStringLiteral("{GetNodes}");
}

QString NodeText::downloadFile(const QString &nodeId, const QString &file, const QString &localIp)
{
    return QStringLiteral("{DownloadFile;%1;%2;%3,%4,7000,1000}")
        .arg(nodeId, file, localIp, QString::number(NodeProtocol::downloadPort));
}

QString NodeText::downloadMissing(const QString &nodeId, const QString &file, const QString &localIp,
                                  const QString &missingChunks)
{
    // The same frame with the chunk list added as a fifth part.
    return QStringLiteral("{DownloadFile;%1;%2;%3,%4,7000,1000;%5}")
        .arg(nodeId, file, localIp, QString::number(NodeProtocol::downloadPort), missingChunks);
}

QString NodeText::getClientInfo(const QString &key)
{
    return QStringLiteral("{GetClientInfo;%1}").arg(key);
}

QString NodeText::setStatus(const QString &data)
{
    return QStringLiteral("{SetStatus;%1}").arg(data);
}

QString NodeText::saveClientInfo(const QString &uuid, const QString &stored)
{
    return QStringLiteral("{SaveClientInfo;%1,%2}").arg(uuid, stored);
}

QByteArray NodeText::signalResourcesTree()
{
    // A JSON body rather than a brace frame: {"request":"GetSignalResourcesTree"}.
    return QJsonDocument(QJsonObject{{QStringLiteral("request"), QStringLiteral("GetSignalResourcesTree")}})
        .toJson(QJsonDocument::Compact);
}
