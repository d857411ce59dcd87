#pragma once

#include "DatagramSink.h"
#include "NodeRoute.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class QUdpSocket;
struct NodeContext;

// How a command's text becomes bytes on the wire.
enum class TextEncoding {
    Latin1, // brace commands: a character outside Latin-1 becomes "?"
    Utf8,   // the two status messages, JSON
    Gbk     // the scene-save command
};

// The wire layer of the node commands: frames, encodings, pauses, and the
// one place every datagram of the core object's sockets is written. The
// sockets themselves belong to the core object; the wire only knows them,
// and resolves routes through the connection's context.
class NodeWire
{
public:
    // ---- frames and encodings
    static QByteArray encode(const QString &text, TextEncoding encoding);
    // A brace reply: GBK up to the first zero byte (all of it without one).
    static QString codec2String(const QByteArray &bytes);
    // UTF-8 up to the first zero byte.
    static QString utf8UpToZero(const QByteArray &bytes);
    // A reply frame without its first and last character, split at ";" with
    // empty parts kept. Fewer than two characters give no parts.
    static QStringList replyParts(const QString &reply);
    // Part or item at index; a missing one is the empty text.
    static QString partAt(const QStringList &parts, int index);
    // Compact UTF-8 JSON, keys of every object in ascending order.
    static QByteArray compactJson(const QJsonObject &object);
    // The envelope of encoder and wall system commands.
    static QJsonObject systemCommand(const QString &function, const QJsonObject &value);

    // A pause between datagrams: a sleep of the calling (GUI) thread, so no
    // event is handled and the datagrams keep their order and spacing.
    static void pause(int msecs);

    // ---- sockets and the seam
    void setSocket(UdpChannel channel, QUdpSocket *socket);
    QUdpSocket *socket(UdpChannel channel) const;
    // With a sink set, every datagram goes to it instead of the sockets.
    void setSink(DatagramSink *sink) { sink_ = sink; }
    DatagramSink *sink() const { return sink_; }

    // Writes one datagram; -1 on failure.
    qint64 write(UdpChannel channel, const QByteArray &data, const QHostAddress &address, quint16 port);
    // Writes one datagram to a resolved destination; -1 without one.
    qint64 send(UdpChannel channel, const QByteArray &data, const std::optional<Endpoint> &to);

    // ---- routes
    // The context whose addresses and nodes resolve the routes.
    void setContext(const NodeContext *context) { context_ = context; }
    // Resolves the route through the context and writes the datagram on the
    // channel's socket; -1 when it is not sent (no context, no destination,
    // failed write).
    qint64 send(const QByteArray &data, const Route &route, UdpChannel channel = UdpChannel::Send);
    // The same for a text command, encoded first.
    qint64 sendText(const QString &text, TextEncoding encoding, const Route &route,
                    UdpChannel channel = UdpChannel::Send);

private:
    QUdpSocket *sockets_[4] = {nullptr, nullptr, nullptr, nullptr};
    DatagramSink *sink_ = nullptr;
    const NodeContext *context_ = nullptr;
};
