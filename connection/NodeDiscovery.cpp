#include "NodeDiscovery.h"

#include "NodeWire.h"

DiscoveryAnswer DiscoveryAnswer::parse(const QByteArray &datagram)
{
    DiscoveryAnswer a;
    if (datagram.size() >= 2)
        a.text = NodeWire::utf8UpToZero(datagram.mid(1, datagram.size() - 2));
    const QStringList parts = a.text.split(QLatin1Char(';'));
    a.id = NodeWire::partAt(parts, 1);
    const QStringList items = NodeWire::partAt(parts, 2).split(QLatin1Char(','));
    a.state = NodeWire::partAt(items, 0);
    a.md5 = NodeWire::partAt(items, 1);
    return a;
}

bool DiscoveryAnswer::canServeDownloads() const
{
    return id != QLatin1String("-1") && id != QLatin1String("100") && state != QLatin1String("0");
}

QString NodeDiscovery::take(const DiscoveryAnswer &answer, const QString &senderIp, State state,
                            bool mayChoose)
{
    for (const node_data &node : qAsConst(state.nodes)) {
        if (node.ip == senderIp)
            return QString();
    }
    if (state.nodes.size() >= maxNodes)
        return QString();
    state.nodes.append(node_data{senderIp, answer.id});
    if (!mayChoose || state.nodeIndex != -1 || !answer.canServeDownloads())
        return QString();
    state.nodeIndex = state.nodes.size() - 1;
    if (answer.md5 != QLatin1String("0") && answer.md5 != state.picMd5) {
        state.fileStage = 0;
        state.picMd5 = answer.md5;
    }
    return state.fileStage == 1 ? QStringLiteral("config_host.cfg") : QStringLiteral("pic.dat");
}
