#include "FakeLevelDevice.h"

#include "MulticastSocket.h"

#include <QTime>
#include <QUdpSocket>

FakeLevelDevice::FakeLevelDevice(const QString &address, quint16 port, QObject *parent)
    : QObject(parent), address_(address), port_(port)
{
}

FakeLevelDevice::~FakeLevelDevice()
{
    delete socket_;
}

bool FakeLevelDevice::open()
{
    socket_ = new QUdpSocket();
    if (!socket_->bind(QHostAddress(address_), port_, QAbstractSocket::ShareAddress))
        return false;
    MulticastSocket::setMulticastInterface(socket_, address_);
    MulticastSocket::setMulticastLoopback(socket_, true);
    connect(socket_, &QUdpSocket::readyRead, this, &FakeLevelDevice::readAll);
    return true;
}

bool FakeLevelDevice::answer(const QByteArray &data, const QString &to, quint16 port)
{
    return socket_->writeDatagram(data, QHostAddress(to), port) == data.size();
}

void FakeLevelDevice::readAll()
{
    while (socket_->hasPendingDatagrams()) {
        QByteArray data(int(socket_->pendingDatagramSize()), '\0');
        const qint64 n = socket_->readDatagram(data.data(), data.size());
        if (n < 0)
            break;
        data.truncate(int(n));
        queries_.append({data, QTime::currentTime()});
        emit queried(data);
    }
}
