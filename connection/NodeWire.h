#pragma once

#include "DatagramSink.h"
#include "NodeRoute.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class QUdpSocket;

// How a command's text becomes bytes on the wire.
enum class TextEncoding {
    Latin1, // brace commands: a character outside Latin-1 becomes "?"
    Utf8,   // the two status messages, JSON
    Gbk     // the scene-save command
};

// The wire layer of the node commands: frames, encodings, pauses, and the
// one place every datagram of the core object's sockets is written. The
// sockets themselves belong to the core object; the wire only knows them.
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

private:
    QUdpSocket *sockets_[4] = {nullptr, nullptr, nullptr, nullptr};
    DatagramSink *sink_ = nullptr;
};
