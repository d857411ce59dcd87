#include "FakeLevelDevice.h"

#include "MulticastSocket.h"

#include <QTime>
#include <QUdpSocket>

FakeLevelDevice::FakeLevelDevice(const QString &address, quint16 port, QObject *parent)
    : QObject(parent), m_address(address), m_port(port)
{
}

FakeLevelDevice::~FakeLevelDevice()
{
    delete m_socket;
}

bool FakeLevelDevice::open()
{
    m_socket = new QUdpSocket();
    if (!m_socket->bind(QHostAddress(m_address), m_port, QAbstractSocket::ShareAddress))
        return false;
    MulticastSocket::setMulticastInterface(m_socket, m_address);
    MulticastSocket::setMulticastLoopback(m_socket, true);
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeLevelDevice::readAll);
    return true;
}

bool FakeLevelDevice::answer(const QByteArray &data, const QString &to, quint16 port)
{
    return m_socket->writeDatagram(data, QHostAddress(to), port) == data.size();
}

void FakeLevelDevice::readAll()
{
    while (m_socket->hasPendingDatagrams()) {
        QByteArray data(int(m_socket->pendingDatagramSize()), '\0');
        const qint64 n = m_socket->readDatagram(data.data(), data.size());
        if (n < 0)
            break;
        data.truncate(int(n));
        m_queries.append({data, QTime::currentTime()});
        emit queried(data);
    }
}
