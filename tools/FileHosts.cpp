#include "FileHosts.h"

#include "DatagramBudget.h"
#include "FileHostTree.h"
#include "JsonText.h"
#include "Log.h"
#include "NodeContext.h"
#include "NodeRoute.h"
#include "NodeWire.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkDatagram>

#include <utility>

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

FileHosts::FileHosts(Clock clock_) : clock(std::move(clock_))
{
    if (!clock) {
        clock = [] {
            static QElapsedTimer timer;
            if (!timer.isValid())
                timer.start();
            return timer.elapsed();
        };
    }
}

void FileHosts::discoveryRequested()
{
    discoveryAt = clock();
}

QString FileHosts::treeRequestTo(const QString &vencIp)
{
    const QString encoder = NodeRoute::encoderAddress(vencIp);
    for (const host_data &host : qAsConst(hostDataList)) {
        logLine(4526, "serverGetHostFileInfo") << host.dev_venc;
        if (host.dev_venc != encoder)
            continue;
        asked.insert(host.ip);
        return host.ip;
    }
    return QString();
}

void FileHosts::sendTreeRequest(const QString &vencIp, NodeWire &wire)
{
    logLine(4517, "serverGetHostFileInfo") << vencIp;
    const QString host = treeRequestTo(vencIp);
    if (host.isEmpty())
        return;
    const QByteArray request = treeRequest();
    logLine(4529, "serverGetHostFileInfo") << QString::fromUtf8(request);
    wire.send(request, Route::given(host, port), UdpChannel::HostSend);
}

QByteArray FileHosts::controlCommandFor(int type, const QString &id, const QString &cmd,
                                        const QString &ip) const
{
    for (const host_data &host : hostDataList) {
        if (host.ip == ip && FileHostTree::findHostFileNode(id, host.tree))
            return controlCommand(type, id, cmd);
    }
    return QByteArray();
}

int FileHosts::readPending(QUdpSocket *socket)
{
    return DatagramBudget::read(
        socket, maxDatagram + 1,
        [this](const QNetworkDatagram &d) {
            handle(NodeContext::plainIpv4(d.senderAddress()).toString(), d.data());
        },
        datagramsPerWake);
}

FileHosts::Outcome FileHosts::handle(const QString &ip, const QByteArray &data)
{
    // The size first: nothing larger than a datagram can be is logged.
    if (data.size() > maxDatagram) {
        logLine(4067, "analyzHostMsg") << ip << "datagram too large, dropped:" << data.size();
        return Outcome::Ignored;
    }
    logLine(4069, "analyzHostMsg") << ip << QString::fromUtf8(data);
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
    if (response == QLatin1String("GetDev"))
        return discoveryAnswer(ip, object);
    if (response == QLatin1String("GetDevStructureTree"))
        return treeAnswer(ip, object);
    logLine(4124, "analyzHostMsg") << "cannot be identified";
    return Outcome::Ignored;
}

FileHosts::Outcome FileHosts::discoveryAnswer(const QString &ip, const QJsonObject &object)
{
    if (discoveryAt < 0 || clock() - discoveryAt > discoveryWindowMsecs) {
        logLine(4084, "analyzHostMsg") << "discovery answer without a discovery under way, dropped" << ip;
        return Outcome::Ignored;
    }
    const QJsonObject dev = object.value(QStringLiteral("data")).toObject();
    const QString devId = dev.value(QStringLiteral("dev_id")).toString();
    int fromAddress = 0;
    for (const host_data &host : qAsConst(hostDataList)) {
        if (host.dev_id == devId)
            return Outcome::HostKnown;
        if (host.ip == ip)
            ++fromAddress;
    }
    if (fromAddress >= maxHostsPerAddress) {
        logLine(4086, "analyzHostMsg") << "too many hosts at one address, dropped" << ip << devId;
        return Outcome::Ignored;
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

FileHosts::Outcome FileHosts::treeAnswer(const QString &ip, const QJsonObject &object)
{
    // Only the answer to a request of ours, once: a tree that nobody asked
    // for is neither built nor linked.
    if (!asked.remove(ip)) {
        logLine(4120, "analyzHostMsg") << "tree from a host that was not asked, dropped" << ip;
        return Outcome::Ignored;
    }
    const QJsonArray elements = object.value(QStringLiteral("data")).toArray();
    if (elements.size() > maxNodes) {
        logLine(4099, "analyzHostMsg") << "tree too large, dropped" << ip << elements.size();
        return Outcome::Ignored;
    }
    // Built once, however many records share the address.
    QList<host_file_data> nodes;
    nodes.reserve(elements.size());
    for (const QJsonValue &value : elements) {
        const QJsonObject e = value.toObject();
        host_file_data node;
        node.id = e.value(QStringLiteral("id")).toString();
        node.pid = e.value(QStringLiteral("pid")).toString();
        node.name = e.value(QStringLiteral("name")).toString();
        node.area = e.value(QStringLiteral("area")).toString();
        node.type = e.value(QStringLiteral("type")).toInt();
        nodes.append(node);
    }
    const FileHostTree::Linked linked = FileHostTree::CallHostFileTree(nodes);
    logLine(4118, "analyzHostMsg") << "GetDevStructureTree" << ip << linked.nodes << "nodes," << nodes.size()
                                   << "at the top," << linked.orphans << "without their parent,"
                                   << linked.loops << "in a loop";
    for (host_data &host : hostDataList) {
        if (host.ip == ip)
            host.tree = nodes;
    }
    return Outcome::TreeStored;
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
