/*
 * Reads the nodes' answers to the discovery and folds each into the shared node list. parse drops
 * the frame's first and last byte, reads UTF-8 up to a zero byte, splits at ";" and then splits
 * the third part at ",". take skips an address already listed, stops at maxNodes, and records
 * every other answer. It chooses a node only once per login and only while choosing is allowed.
 */
#include "NodeDiscovery.h"

#include "NodeProtocol.h"
#include "NodeWire.h"

DiscoveryAnswer DiscoveryAnswer::parse(const QByteArray &datagram)
{
    DiscoveryAnswer a;
    // A datagram shorter than two bytes leaves the text empty, so every field is empty. Example:
    // "{wall;3;1,ab12}" gives id "3", state "1" and md5 "ab12".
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
    QList<node_data> &nodes = state.context->nodes;
    for (const node_data &node : qAsConst(nodes)) {
        if (node.ip == senderIp)
            return QString();
    }
    if (nodes.size() >= maxNodes)
        return QString();
    nodes.append(node_data{senderIp, answer.id});
    // The node stays listed even when it is not chosen.
    if (!mayChoose || state.context->nodeIndex != -1 || !answer.canServeDownloads())
        return QString();
    state.context->nodeIndex = nodes.size() - 1;
    // A digest of "0" leaves the stage and the stored digest as they are, so a login at stage 1
    // goes on to the project file.
    if (answer.md5 != QLatin1String("0") && answer.md5 != state.picMd5) {
        state.fileStage = 0;
        state.picMd5 = answer.md5;
    }
    // Any stage other than 1 asks for the picture file.
    return QString::fromLatin1(state.fileStage == 1 ? NodeProtocol::projectFile : NodeProtocol::pictureFile);
}
