/*
 * A fake host that answers UDP JSON requests on port 3210. One socket listens on every IPv4
 * address so that broadcasts reach it. A second socket, bound to the host's own address, sends the
 * answers, so the replies come from that address. Each request is recorded, and its sender becomes
 * the client that replies go to. "GetDev" is answered with the device ids and
 * "GetDevStructureTree" with tree. Any other request is only recorded and signalled.
 */
#include "FakeFileHost.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QUdpSocket>

FakeFileHost::FakeFileHost(const QString &address, const QString &devId, const QString &encoder,
                           QObject *parent)
    : QObject(parent), address_(address), devId_(devId), encoder_(encoder)
{
}

FakeFileHost::~FakeFileHost()
{
    // Both sockets have no parent, so they are deleted here. This is harmless if open() was never
    // called, because the pointers are still null.
    delete listen_;
    delete reply_;
}

bool FakeFileHost::open()
{
    // Any address, so that the limited broadcast arrives; answers leave
    // from the host's own address.
    listen_ = new QUdpSocket();
    // With shared, reuse-hinted binding, other sockets on the same machine can bind port 3210 as
    // well.
    if (!listen_->bind(QHostAddress::AnyIPv4, 3210,
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    reply_ = new QUdpSocket();
    // Port 0 lets the system choose the sending port.
    if (!reply_->bind(QHostAddress(address_), 0))
        return false;
    connect(listen_, &QUdpSocket::readyRead, this, &FakeFileHost::read);
    return true;
}

void FakeFileHost::sendToClient(const QByteArray &data)
{
    reply_->writeDatagram(data, clientAddress, clientPort);
}

void FakeFileHost::read()
{
    while (listen_->hasPendingDatagrams()) {
        const QNetworkDatagram d = listen_->receiveDatagram();
        requests_ << d.data();
        // The last sender overwrites the client, so every later sendToClient() goes to whoever
        // spoke most recently.
        clientAddress = d.senderAddress();
        clientPort = quint16(d.senderPort());
        // Input that is not JSON, or that has no "request" field, gives an empty name and matches
        // neither branch.
        const QString name =
            QJsonDocument::fromJson(d.data()).object().value(QStringLiteral("request")).toString();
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
            // tree is sent exactly as it stands when the request arrives.
            sendToClient(
                QJsonDocument(QJsonObject{{QStringLiteral("response"), QStringLiteral("GetDevStructureTree")},
                                          {QStringLiteral("code"), 0},
                                          {QStringLiteral("data"), tree}})
                    .toJson(QJsonDocument::Compact));
        }
        // The signal is emitted after any answer has been sent, and it is emitted for every
        // request.
        emit request(d.data());
    }
}
