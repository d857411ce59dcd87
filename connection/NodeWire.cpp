/*
 * Turns texts into bytes, cuts reply frames and builds JSON envelopes. Every datagram passes
 * through write, which hands it to the sink when one is set and otherwise to the channel's socket.
 * The route-based send resolves the destination through the context, so setContext must come
 * before it, or every such send returns -1.
 */
#include "NodeWire.h"

#include "NodeContext.h"

#include <QJsonDocument>
#include <QTextCodec>
#include <QThread>
#include <QUdpSocket>

QByteArray NodeWire::encode(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Gbk: {
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        // Without a GBK codec on the system, the text is sent as Latin-1.
        return gbk ? gbk->fromUnicode(text) : text.toLatin1();
    }
    case TextEncoding::Latin1:
        break;
    }
    // One "?" per character outside Latin-1; a character beyond the basic
    // plane (two UTF-16 units) is one character too.
    QByteArray out;
    out.reserve(text.size());
    // toUcs4 joins each surrogate pair into one code point, so a character beyond the basic plane
    // becomes a single "?". Example: "é€" gives the byte 0xE9 followed by "?".
    const auto ucs4 = text.toUcs4();
    for (const uint code : ucs4)
        out.append(code <= 0xff ? char(code) : '?');
    return out;
}

QString NodeWire::codec2String(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    // Bytes after the first zero are dropped; without a zero, all bytes are decoded.
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    // Without a GBK codec, the bytes are read as Latin-1.
    return gbk ? gbk->toUnicode(text) : QString::fromLatin1(text);
}

QString NodeWire::utf8UpToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

QStringList NodeWire::replyParts(const QString &reply)
{
    if (reply.size() < 2)
        return QStringList();
    // Example: "{a;;b}" gives "a", "" and "b"; "{}" gives one empty part.
    return reply.mid(1, reply.size() - 2).split(QLatin1Char(';'));
}

QString NodeWire::partAt(const QStringList &parts, int index)
{
    // A negative or too-large index gives the empty text.
    return index >= 0 && index < parts.size() ? parts.at(index) : QString();
}

QByteArray NodeWire::compactJson(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, and whole numbers are written
    // without a fraction.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject NodeWire::systemCommand(const QString &function, const QJsonObject &value)
{
    QJsonObject command;
    command.insert(QStringLiteral("Function"), function);
    command.insert(QStringLiteral("Type"), QStringLiteral("System"));
    command.insert(QStringLiteral("Value"), value);
    return command;
}

void NodeWire::pause(int msecs)
{
    // Zero or a negative pause is skipped; otherwise the GUI thread blocks for the whole pause.
    if (msecs > 0)
        QThread::msleep(ulong(msecs));
}

void NodeWire::setSocket(UdpChannel channel, QUdpSocket *socket)
{
    // The channel's value indexes the four-slot array directly, so only the four channels are
    // valid.
    sockets_[int(channel)] = socket;
}

QUdpSocket *NodeWire::socket(UdpChannel channel) const
{
    return sockets_[int(channel)];
}

qint64 NodeWire::write(UdpChannel channel, const QByteArray &data, const QHostAddress &address, quint16 port)
{
    // A set sink takes every datagram, even when sockets are set.
    if (sink_)
        return sink_->writeDatagram(channel, data, address, port);
    QUdpSocket *s = socket(channel);
    if (!s)
        return -1;
    // writeDatagram returns -1 on failure, which passes through as the result.
    return s->writeDatagram(data, address, port);
}

qint64 NodeWire::send(UdpChannel channel, const QByteArray &data, const std::optional<Endpoint> &to)
{
    if (!to)
        return -1;
    return write(channel, data, to->address, to->port);
}

qint64 NodeWire::send(const QByteArray &data, const Route &route, UdpChannel channel)
{
    // Without a context, no route can resolve.
    if (!context_)
        return -1;
    return send(channel, data, context_->resolve(route));
}

qint64 NodeWire::sendText(const QString &text, TextEncoding encoding, const Route &route, UdpChannel channel)
{
    // The text is encoded before the route is resolved, so the encoding is done even when nothing
    // is sent.
    return send(encode(text, encoding), route, channel);
}
