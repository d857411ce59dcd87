/*
 * A fake file host for tests. open() binds two UDP sockets in a fixed order: a shared listener on
 * port 3210 of any IPv4 address, then a socket on the host's own address with a port the system
 * picks. handle() reacts only to the listener. It remembers who sent the datagram and answers
 * "GetDev" with the device record or "GetDevStructureTree" with `tree` through the second socket.
 * It then emits request() with the raw bytes. Because sendToClient() targets the last sender, a
 * test must let one request arrive before it sends unprompted data.
 */
#include "FakeFileHost.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace
{
// The sockets, in the order open() binds them.
const int listenSocket = 0;
// Index 1 because open() binds this socket second; datagram indexes follow bind order.
const int replySocket = 1;
} // namespace

FakeFileHost::FakeFileHost(const QString &address, const QString &devId, const QString &encoder,
                           QObject *parent)
    : FakeUdpPeer(parent), address_(address), devId_(devId), encoder_(encoder)
{
}

// Both binds must succeed. If the first fails, && skips the second and open() returns false.
bool FakeFileHost::open()
{
    // Any address, so that the limited broadcast arrives; answers leave
    // from the host's own address.
    return bind(QHostAddress::AnyIPv4, 3210,
                QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint) &&
           bind(QHostAddress(address_), 0);
}

void FakeFileHost::sendToClient(const QByteArray &data)
{
    // clientAddress and clientPort are set only in handle(), so before the first request they
    // still hold their defaults.
    send(replySocket, data, clientAddress, clientPort);
}

void FakeFileHost::handle(const Datagram &d)
{
    // Datagrams arriving on the reply socket are neither answered nor emitted.
    if (d.socket != listenSocket)
        return;
    // The sender is recorded before parsing, so even an unparseable request redirects later
    // sendToClient() calls.
    clientAddress = d.sender;
    clientPort = d.senderPort;
    // Invalid JSON or a missing "request" key yields an empty name, which matches neither branch.
    // Such a datagram gets no answer but is still emitted below.
    const QString name = QJsonDocument::fromJson(d.data).object().value(QStringLiteral("request")).toString();
    if (name == QLatin1String("GetDev")) {
        const QJsonObject data{{QStringLiteral("dev_id"), devId_},
                               {QStringLiteral("dev_name"), QStringLiteral("Fake host")},
                               {QStringLiteral("dev_venc"), encoder_}};
        sendToClient(QJsonDocument(QJsonObject{{QStringLiteral("response"), QStringLiteral("GetDev")},
                                               {QStringLiteral("code"), 0},
                                               {QStringLiteral("msg"), QStringLiteral("ok")},
                                               {QStringLiteral("data"), data}})
                         .toJson(QJsonDocument::Compact));
    } else if (name == QLatin1String("GetDevStructureTree")) {
        sendToClient(
            QJsonDocument(QJsonObject{{QStringLiteral("response"), QStringLiteral("GetDevStructureTree")},
                                      {QStringLiteral("code"), 0},
                                      {QStringLiteral("data"), tree}})
                .toJson(QJsonDocument::Compact));
    }
    // Emitted for every listener datagram, after any answer has already been sent.
    emit request(d.data);
}
