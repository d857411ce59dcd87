#include "FileHosts.h"

#include "FileHostTree.h"
#include "JsonText.h"
#include "Log.h"
#include "NodeRoute.h"
#include "NodeWire.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace
{
QJsonObject entry(const QString &id, const QString &name, const QString &pid, int type)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("pid"), pid);
    object.insert(QStringLiteral("type"), type);
    return object;
}

QJsonObject entry(const host_file_data &node, const QString &suffix = QString())
{
    return entry(node.id, node.name + suffix, node.pid, node.type);
}
} // namespace

QByteArray FileHosts::discoveryRequest()
{
    return NodeWire::compactJson(QJsonObject{{QStringLiteral("request"), QStringLiteral("GetDev")}});
}

QByteArray FileHosts::treeRequest()
{
    return NodeWire::compactJson(
        QJsonObject{{QStringLiteral("request"), QStringLiteral("GetDevStructureTree")}});
}

QByteArray FileHosts::controlCommand(int type, const QString &id, const QString &cmd)
{
    QJsonObject data;
    data.insert(QStringLiteral("act"), cmd);
    data.insert(QStringLiteral("id"), id);
    data.insert(QStringLiteral("type"), type);
    QJsonObject command;
    command.insert(QStringLiteral("data"), data);
    command.insert(QStringLiteral("request"), QStringLiteral("ControlNode"));
    return NodeWire::compactJson(command);
}

FileHosts::Outcome FileHosts::handle(const QString &ip, const QByteArray &data)
{
    logLine(4069, "analyzHostMsg") << ip << QString::fromUtf8(data);
    if (data.size() > maxDatagram)
        return Outcome::Ignored;
    QJsonParseError error;
    const QJsonDocument document = JsonText::parse(data, &error);
    if (error.error != QJsonParseError::NoError) {
        logLine(4131, "analyzHostMsg") << error.errorString();
        return Outcome::Ignored;
    }
    const QJsonObject object = document.object();
    const int code = object.value(QStringLiteral("code")).toInt();
    if (code != 0) {
        logLine(4128, "analyzHostMsg") << code << object.value(QStringLiteral("msg")).toString();
        return Outcome::Ignored;
    }
    const QString response = object.value(QStringLiteral("response")).toString();
    if (response == QLatin1String("GetDev")) {
        const QJsonObject dev = object.value(QStringLiteral("data")).toObject();
        const QString devId = dev.value(QStringLiteral("dev_id")).toString();
        for (const host_data &host : qAsConst(hostDataList)) {
            if (host.dev_id == devId)
                return Outcome::HostKnown;
        }
        if (hostDataList.size() >= maxHosts) {
            logLine(4088, "analyzHostMsg") << "host list full, dropped" << ip << devId;
            return Outcome::Ignored;
        }
        host_data host;
        host.dev_id = devId;
        host.dev_name = dev.value(QStringLiteral("dev_name")).toString();
        host.dev_venc = dev.value(QStringLiteral("dev_venc")).toString();
        host.ip = ip;
        hostDataList.append(host);
        return Outcome::HostAdded;
    }
    if (response == QLatin1String("GetDevStructureTree")) {
        logLine(4097, "analyzHostMsg") << "GetDevStructureTree";
        const QJsonArray elements = object.value(QStringLiteral("data")).toArray();
        if (elements.size() > maxNodes) {
            logLine(4099, "analyzHostMsg") << "tree too large, dropped" << ip << elements.size();
            return Outcome::Ignored;
        }
        bool stored = false;
        for (host_data &host : hostDataList) {
            if (host.ip != ip)
                continue;
            QList<host_file_data> nodes;
            for (int i = 0; i < elements.size(); ++i) {
                logLine(4106, "analyzHostMsg") << i;
                const QJsonObject e = elements.at(i).toObject();
                host_file_data node;
                node.id = e.value(QStringLiteral("id")).toString();
                node.pid = e.value(QStringLiteral("pid")).toString();
                node.name = e.value(QStringLiteral("name")).toString();
                node.area = e.value(QStringLiteral("area")).toString();
                node.type = e.value(QStringLiteral("type")).toInt();
                nodes.append(node);
            }
            FileHostTree::CallHostFileTree(nodes);
            logLine(4118, "analyzHostMsg") << nodes.size();
            host.tree = nodes;
            stored = true;
        }
        if (!stored)
            logLine(4120, "analyzHostMsg") << "tree from an unknown host dropped" << ip;
        return stored ? Outcome::TreeStored : Outcome::Ignored;
    }
    logLine(4124, "analyzHostMsg") << "cannot be identified";
    return Outcome::Ignored;
}

const host_data *FileHosts::hostOfEncoder(const QString &vencIp) const
{
    const QString encoder = NodeRoute::encoderAddress(vencIp);
    for (const host_data &host : hostDataList) {
        if (host.dev_venc == encoder)
            return &host;
    }
    return nullptr;
}

QString FileHosts::hostIpOf(const QString &vencIp) const
{
    const host_data *host = hostOfEncoder(vencIp);
    return host ? host->ip : QString();
}

QJsonArray FileHosts::folder(const QString &vencIp, const QString &pid) const
{
    QJsonArray listing;
    const host_data *host = hostOfEncoder(vencIp);
    if (!host)
        return listing;
    if (pid == QLatin1String("0")) {
        listing.append(entry(QStringLiteral("0"), QStringLiteral("/:"), QStringLiteral("0"), 0));
        for (const host_file_data &node : host->tree)
            listing.append(entry(node));
        return listing;
    }
    const host_file_data *node = FileHostTree::findHostFileNode(pid, host->tree);
    if (!node)
        return listing;
    listing.append(entry(*node, QStringLiteral(":")));
    for (const host_file_data &child : node->children)
        listing.append(entry(child));
    return listing;
}
