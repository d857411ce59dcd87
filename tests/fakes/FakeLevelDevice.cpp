#include "FakeLevelDevice.h"

#include "MulticastSocket.h"

#include <QUdpSocket>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>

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
    // Arrivals are stamped by the kernel from now on (read back with
    // SIOCGSTAMP).
    const int on = 1;
    ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_TIMESTAMP, &on, sizeof(on));
    MulticastSocket::setMulticastInterface(m_socket, m_address);
    MulticastSocket::setMulticastLoopback(m_socket, true);
    connect(m_socket, &QUdpSocket::readyRead, this, &FakeLevelDevice::readAll);
    m_clock.start();
    timeval now{};
    ::gettimeofday(&now, nullptr);
    m_openedAt = qint64(now.tv_sec) * 1000 + now.tv_usec / 1000;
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
        // The kernel's time of arrival, so that a busy test thread does not
        // shift it.
        timeval stamp{};
        qint64 msecs = m_clock.elapsed();
        if (::ioctl(int(m_socket->socketDescriptor()), SIOCGSTAMP, &stamp) == 0)
            msecs = qint64(stamp.tv_sec) * 1000 + stamp.tv_usec / 1000 - m_openedAt;
        m_queries.append({data, msecs});
        emit queried(data);
    }
}
