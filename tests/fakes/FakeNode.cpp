#include "FakeNode.h"

#include "FakeEncoder.h"
#include "MulticastSocket.h"

#include <QColor>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

static const quint16 kCommandPort = 41234;
// The sockets, in the order start() binds them: the commands on the
// wildcard address, joined to both groups, and the chunks from the node's
// own address.
static const int commandSocket = 0;
static const int chunkSocket = 1;
// The file-host socket on the wildcard address, where the discovery
// broadcast and the tree requests arrive.
static const int hostSocket = 2;
static const quint16 kHostPort = 3210;

FakeNode::FakeNode(const QMap<QString, QString> &defaults, QObject *parent)
    : FakeUdpPeer(parent), defaults_(defaults), knobs_(defaults)
{
}

bool FakeNode::start(const QString &localIp)
{
    localIp_ = localIp;
    if (!bindGroup(QHostAddress(QStringLiteral("224.168.1.1")), kCommandPort, localIp) ||
        !MulticastSocket::joinGroup(socket(commandSocket), QHostAddress(QStringLiteral("224.169.1.1")),
                                    localIp))
        return false;
    MulticastSocket::setMulticastInterface(socket(commandSocket), localIp);
    MulticastSocket::setMulticastLoopback(socket(commandSocket), false);
    return bind(QHostAddress(localIp), 0) && bind(QHostAddress::AnyIPv4, kHostPort);
}

void FakeNode::handle(const Datagram &d)
{
    if (d.socket == commandSocket)
        command(d.data, d.sender, d.senderPort);
    else if (d.socket == hostSocket)
        hostRequest(d.data, d.sender, d.senderPort);
}

// "filehost=V:N": the discovery is answered by N forged hosts of encoders
// no project uses, then by the node's own host of encoder V; its tree
// request gets a tree of one folder. Without the knob the node is no host.
void FakeNode::hostRequest(const QByteArray &datagram, const QHostAddress &from, quint16 port)
{
    const QStringList host = knob(QStringLiteral("filehost")).split(QLatin1Char(':'));
    if (host.size() < 2)
        return;
    QUdpSocket *out = socket(hostSocket);
    if (datagram.contains("\"GetDev\"")) {
        const auto answer = [](const QString &id, const QString &venc) {
            return QStringLiteral("{\"code\":0,\"data\":{\"dev_id\":\"%1\",\"dev_name\":\"%1\","
                                  "\"dev_venc\":\"%2\"},\"response\":\"GetDev\"}")
                .arg(id, venc)
                .toUtf8();
        };
        const int forged = qBound(0, host.at(1).toInt(), 100000);
        for (int i = 0; i < forged; ++i)
            out->writeDatagram(answer(QStringLiteral("forged%1").arg(i),
                                      QStringLiteral("198.51.%1.%2").arg(i / 250).arg(i % 250 + 1)),
                               from, port);
        if (host.value(2) == QLatin1String("hold")) {
            hostAsker_ = from;
            hostAskerPort_ = port;
            return;
        }
        out->writeDatagram(answer(QStringLiteral("host-") + knob(QStringLiteral("id")), host.at(0)), from,
                           port);
    } else if (datagram.contains("\"GetDevStructureTree\"") &&
               knob(QStringLiteral("hosttree")) != QLatin1String("0")) {
        out->writeDatagram("{\"code\":0,\"data\":[{\"id\":\"1\",\"name\":\"Clips\",\"pid\":\"0\","
                           "\"type\":0}],\"response\":\"GetDevStructureTree\"}",
                           from, port);
    }
}

void FakeNode::reply(const QByteArray &text, const QHostAddress &to, quint16 port)
{
    socket(commandSocket)->writeDatagram(text, to, port);
}

void FakeNode::command(const QByteArray &datagram, const QHostAddress &from, quint16 port)
{
    if (wall_.handle(datagram, from, port))
        return;
    const QString text = QString::fromLatin1(datagram);
    if (text.size() < 2 || !text.startsWith(QLatin1Char('{')) || !text.endsWith(QLatin1Char('}')))
        return;
    const QStringList parts = text.mid(1, text.size() - 2).split(QLatin1Char(';'));
    const QString name = parts.value(0);
    if (name == QLatin1String("GetNodes")) {
        if (knob(QStringLiteral("answer")) == QLatin1String("0"))
            return;
        QString md5 = knob(QStringLiteral("md5"));
        if (md5 == QLatin1String("auto"))
            md5 = QString::fromLatin1(
                QCryptographicHash::hash(fileBytes(QStringLiteral("pic.dat")), QCryptographicHash::Md5)
                    .toHex());
        const QString answer = QStringLiteral("{%1;%2;%3,%4}")
                                   .arg(knob(QStringLiteral("name")), knob(QStringLiteral("id")),
                                        knob(QStringLiteral("state")), md5);
        reply(answer.toUtf8(), from, port);
    } else if (name == QLatin1String("DownloadFile")) {
        serve(parts, false);
    } else if (name == QLatin1String("FakeSet")) {
        setKnobs(parts.mid(1));
        reply("{FakeSet;ok}", from, port);
    } else if (name == QLatin1String("FakeReset")) {
        knobs_ = defaults_;
        stalled_.clear();
        spoiled_ = 0;
        singled_ = 0;
        hostAsker_.clear();
        hostAskerPort_ = 0;
        clear();
        wall_.reset();
        reply("{FakeReset;ok}", from, port);
    } else if (name == QLatin1String("FakeChunks")) {
        // Chunks nobody asked for: "{FakeChunks;file;ip}".
        serve({QStringLiteral("DownloadFile"), knob(QStringLiteral("id")), parts.value(1),
               parts.value(2) + QStringLiteral(",5000,7000,1000")},
              true);
        reply("{FakeChunks;ok}", from, port);
    } else if (name == QLatin1String("FakeCameras")) {
        // "{FakeCameras;ip;n}": the tree of n cameras, unasked.
        reply(FakeWallStore::cameraTree(parts.value(2, QStringLiteral("3")).toInt()),
              QHostAddress(parts.value(1)), kCommandPort);
        reply("{FakeCameras;ok}", from, port);
    } else if (name == QLatin1String("FakeJournal")) {
        // The node commands, without the fixture commands.
        QByteArray all;
        for (const Datagram &d : datagrams()) {
            if (d.socket == commandSocket && !d.data.startsWith("{Fake"))
                all.append(d.data).append('\n');
        }
        reply(all, from, port);
    } else if (name == QLatin1String("FakeHostJournal")) {
        // What reached the file-host socket, one datagram per line.
        QByteArray all;
        for (const Datagram &d : datagrams()) {
            if (d.socket == hostSocket)
                all.append(d.data).append('\n');
        }
        reply(all, from, port);
    } else if (name == QLatin1String("FakeFrame")) {
        // "{FakeFrame;group;port;#rrggbb[;width;height]}": one preview frame of
        // that colour from the node's address, as an encoder sends it; with a
        // width and height its header claims that size instead.
        QImage picture(64, 36, QImage::Format_RGB32);
        picture.fill(QColor(parts.value(3)));
        QByteArray jpeg = FakeEncoder::toJpeg(picture);
        if (parts.size() > 5) {
            const int sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
            const int width = parts.value(4).toInt(), height = parts.value(5).toInt();
            if (sof > 0 && sof + 9 <= jpeg.size()) {
                jpeg[sof + 5] = char(height >> 8);
                jpeg[sof + 6] = char(height & 0xFF);
                jpeg[sof + 7] = char(width >> 8);
                jpeg[sof + 8] = char(width & 0xFF);
            }
        }
        const QHostAddress group(parts.value(1));
        const quint16 groupPort = quint16(parts.value(2).toUInt());
        // Two datagrams a frame.
        for (const QByteArray &chunk : FakeEncoder::chunks(jpeg, jpeg.size() / 2 + 1))
            socket(commandSocket)->writeDatagram(chunk, group, groupPort);
        reply("{FakeFrame;ok}", from, port);
    } else if (name == QLatin1String("FakeFlood")) {
        // {FakeFlood;address;port;count;pad;body}: count datagrams, "%n" in
        // the body the datagram's number, "%p" pad bytes of "p".
        const QString body = parts.mid(5).join(QLatin1Char(';'));
        const QString pad(qBound(0, parts.value(4).toInt(), 65000), QLatin1Char('p'));
        const QHostAddress to(parts.value(1));
        const quint16 toPort = quint16(parts.value(2).toUInt());
        const int count = qBound(0, parts.value(3).toInt(), 1000000);
        for (int i = 0; i < count; ++i) {
            QString text = body;
            text.replace(QStringLiteral("%n"), QString::number(i)).replace(QStringLiteral("%p"), pad);
            socket(commandSocket)->writeDatagram(text.toUtf8(), to, toPort);
        }
        reply("{FakeFlood;ok}", from, port);
    } else if (name == QLatin1String("FakeHostAnswer")) {
        // The held answer of the file host ("filehost=V:N:hold"), once per
        // discovery; "{FakeHostAnswer;none}" while no discovery is held, so
        // that an answer asked for before the discovery came is not taken
        // for one that went out.
        const QStringList host = knob(QStringLiteral("filehost")).split(QLatin1Char(':'));
        if (host.size() != 3 || hostAskerPort_ == 0) {
            reply("{FakeHostAnswer;none}", from, port);
            return;
        }
        socket(hostSocket)
            ->writeDatagram(QStringLiteral("{\"code\":0,\"data\":{\"dev_id\":\"host-%1\",\"dev_name\":"
                                           "\"host-%1\",\"dev_venc\":\"%2\"},\"response\":\"GetDev\"}")
                                .arg(knob(QStringLiteral("id")), host.at(0))
                                .toUtf8(),
                            hostAsker_, hostAskerPort_);
        hostAsker_.clear();
        hostAskerPort_ = 0;
        reply("{FakeHostAnswer;ok}", from, port);
    } else if (name == QLatin1String("FakeGroup")) {
        const QString body = parts.mid(3).join(QLatin1Char(';'));
        socket(commandSocket)
            ->writeDatagram(body.toUtf8(), QHostAddress(parts.value(1)), quint16(parts.value(2).toUInt()));
        reply("{FakeGroup;ok}", from, port);
    }
}

void FakeNode::setKnobs(const QStringList &assignments)
{
    for (const QString &a : assignments) {
        const int eq = a.indexOf(QLatin1Char('='));
        if (eq > 0)
            knobs_.insert(a.left(eq), a.mid(eq + 1));
    }
    stalled_.clear();
    spoiled_ = 0;
    singled_ = 0;
}

QByteArray FakeNode::fileBytes(const QString &name) const
{
    const QString path =
        knob(name == QLatin1String("pic.dat") ? QStringLiteral("pack") : QStringLiteral("project"));
    QFile f(path);
    if (!path.isEmpty() && f.open(QIODevice::ReadOnly))
        return f.readAll();
    // Without a file, a pattern of the size asked for.
    const int size =
        knob(name == QLatin1String("pic.dat") ? QStringLiteral("packsize") : QStringLiteral("projectsize"))
            .toInt();
    QByteArray bytes(std::max(0, size), '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + 13) % 251);
    return bytes;
}

QSet<int> FakeNode::indexes(const QString &key) const
{
    QSet<int> out;
    const QStringList items = knob(key).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &i : items)
        out.insert(i.toInt());
    return out;
}

// "{DownloadFile;id;file;ip,port,size,param}" or, repeating, with ";1,3".
void FakeNode::serve(const QStringList &parts, bool unasked)
{
    if (parts.value(1) != knob(QStringLiteral("id")))
        return;
    const QString file = parts.value(2);
    if (file != QLatin1String("pic.dat") && file != QLatin1String("config_host.cfg"))
        return;
    const QStringList target = parts.value(3).split(QLatin1Char(','));
    const QHostAddress to(target.value(0));
    const quint16 port = quint16(target.value(1).toUInt());
    const int size = target.value(2).toInt();
    if (to.isNull() || port == 0 || size <= 0 || (stalled_.contains(file) && !unasked))
        return;
    const QByteArray bytes = fileBytes(file);
    const int count = std::max(1, int((bytes.size() + size - 1) / size));

    const bool repeat = parts.size() > 4;
    QList<int> order;
    if (repeat) {
        for (const QString &i : parts.value(4).split(QLatin1Char(','), Qt::SkipEmptyParts))
            order.append(i.toInt());
    } else {
        for (int i = 0; i < count; ++i)
            order.append(i);
        if (knob(QStringLiteral("reorder")) == QLatin1String("1"))
            std::reverse(order.begin(), order.end());
    }
    const QSet<int> drop = repeat ? QSet<int>() : indexes(QStringLiteral("drop"));
    const QSet<int> dup = repeat ? QSet<int>() : indexes(QStringLiteral("dup"));
    const QString stallKnob = knob(QStringLiteral("stall"));
    const int stall = stallKnob.isEmpty() || unasked ? -1 : stallKnob.toInt();
    const int pace = knob(QStringLiteral("pace")).toInt();

    // "forge=N:C": before the first pass of the picture pack, N chunks from
    // this address that claim a file of C chunks, as a forger would send.
    const QStringList forge = knob(QStringLiteral("forge")).split(QLatin1Char(':'));
    if (!repeat && file == QLatin1String("pic.dat") && forge.size() == 2) {
        const int forged = forge.at(0).toInt();
        for (int i = 0; i < forged; ++i) {
            QByteArray datagram(8, '\0');
            qToLittleEndian(forge.at(1).toUInt(), datagram.data());
            qToLittleEndian(quint32(i), datagram.data() + 4);
            datagram.append(QByteArray(size, 'F'));
            socket(chunkSocket)->writeDatagram(datagram, to, port);
        }
    }

    // "spoil=file:N[:how]": before the node's own, one forged chunk of the
    // file: chunk 0 of the real count whose bytes are not the file's (how
    // "first", the default), the last chunk likewise ("last"), or the
    // node's own chunk 0 announcing one chunk more ("count").
    const QStringList spoil = knob(QStringLiteral("spoil")).split(QLatin1Char(':'));
    if (!repeat && !unasked && spoil.size() >= 2 && spoil.at(0) == file && spoiled_ < spoil.at(1).toInt()) {
        ++spoiled_;
        const QString how = spoil.value(2, QStringLiteral("first"));
        const int index = how == QLatin1String("last") ? count - 1 : 0;
        QByteArray datagram(8, '\0');
        qToLittleEndian(quint32(how == QLatin1String("count") ? count + 1 : count), datagram.data());
        qToLittleEndian(quint32(index), datagram.data() + 4);
        const QByteArray own = bytes.mid(index * size, size);
        datagram.append(how == QLatin1String("count") ? own : QByteArray(own.size(), 'S'));
        socket(chunkSocket)->writeDatagram(datagram, to, port);
    }

    // "single=file:N": before the node's own, one chunk of count 1, which
    // is a whole file on its own.
    const QStringList single = knob(QStringLiteral("single")).split(QLatin1Char(':'));
    if (!repeat && !unasked && single.size() == 2 && single.at(0) == file &&
        singled_ < single.at(1).toInt()) {
        ++singled_;
        QByteArray datagram(8, '\0');
        qToLittleEndian(quint32(1), datagram.data());
        datagram.append("FORGED PROJECT");
        socket(chunkSocket)->writeDatagram(datagram, to, port);
    }

    int sent = 0;
    for (const int index : qAsConst(order)) {
        if (index < 0 || index >= count)
            continue;
        if (stall >= 0 && sent >= stall) {
            stalled_.insert(file);
            break;
        }
        ++sent;
        if (drop.contains(index))
            continue;
        // "raise=file": every chunk of an odd index announces one chunk
        // more, on every pass, as a forger who rewrites them in flight.
        const bool raised = knob(QStringLiteral("raise")) == file && index % 2 == 1;
        QByteArray datagram(8, '\0');
        qToLittleEndian(quint32(raised ? count + 1 : count), datagram.data());
        qToLittleEndian(quint32(index), datagram.data() + 4);
        datagram.append(bytes.mid(index * size, size));
        const int copies = dup.contains(index) ? 2 : 1;
        for (int c = 0; c < copies; ++c)
            socket(chunkSocket)->writeDatagram(datagram, to, port);
        if (pace > 0)
            QThread::usleep(ulong(pace));
    }
    std::fprintf(stderr, "fake node: %s, %d of %d chunks to %s:%u\n", qPrintable(file), sent, count,
                 qPrintable(to.toString()), unsigned(port));
}
