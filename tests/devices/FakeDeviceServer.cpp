#include "FakeDeviceServer.h"

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

FakeDeviceServer::FakeDeviceServer(const QHostAddress &address, QObject *parent)
    : QObject(parent), address_(address)
{
    command_ = new QUdpSocket(this);
    platform_ = new QUdpSocket(this);
    command_->bind(address_, 51000);
    platform_->bind(address_, 51002);
    connect(command_, &QUdpSocket::readyRead, this, [this] { read(command_, 51000); });
    connect(platform_, &QUdpSocket::readyRead, this, [this] { read(platform_, 51002); });
}

bool FakeDeviceServer::isListening() const
{
    return command_->state() == QAbstractSocket::BoundState &&
           platform_->state() == QAbstractSocket::BoundState;
}

void FakeDeviceServer::read(QUdpSocket *socket, quint16 port)
{
    bool any = false;
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket->receiveDatagram();
        if (!d.isValid())
            break;
        client_ = d.senderAddress();
        requests_.append(Request{port, d.data()});
        any = true;
        const auto it = answers_.constFind(d.data());
        if (it != answers_.constEnd())
            reply(it.value());
    }
    if (any)
        emit received();
}

void FakeDeviceServer::reply(const QByteArray &data)
{
    command_->writeDatagram(data, client_, 51001);
}

QList<FakeDeviceServer::Request> FakeDeviceServer::take()
{
    // Requests to the other port that are already queued belong before a
    // later one that has been read.
    read(command_, 51000);
    read(platform_, 51002);
    QList<Request> all = requests_;
    requests_.clear();
    return all;
}

bool FakeDeviceServer::waitFor(const QByteArray &data, int timeoutMsecs)
{
    QSignalSpy spy(this, &FakeDeviceServer::received);
    for (;;) {
        for (const Request &r : requests_) {
            if (r.data == data)
                return true;
        }
        if (!spy.wait(timeoutMsecs))
            return false;
    }
}
