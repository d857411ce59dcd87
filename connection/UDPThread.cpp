#include "UDPThread.h"

#include "DatagramBudget.h"
#include "HandOver.h"
#include "MulticastSocket.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

UDPThread::UDPThread(QObject *parent) : QThread(parent) {}

UDPThread::~UDPThread()
{
    // The owner waited for run() to end: its last writes are handed over.
    HandOver::acquire(this);
    qDebug() << "udpthread closed";
}

void UDPThread::beginTransfer(const QHostAddress &node)
{
    std::lock_guard<std::mutex> locker(lock_);
    chunks_.begin(node);
}

void UDPThread::cancelTransfer()
{
    std::lock_guard<std::mutex> locker(lock_);
    chunks_.cancel();
}

void UDPThread::quitThread()
{
    quit();
}

void UDPThread::run()
{
    const HandOver::AtExit handOver(this); // to the destructor, after wait()
    socket_ = new QUdpSocket();
    // Any address, shared: other programs may bind the port too. Wildcard
    // binding turns off IP_MULTICAST_ALL, so uploads that other clients send
    // to the command group on this port stay out.
    const bool bound = MulticastSocket::bindWildcard(socket_, port);
    MulticastSocket::setReceiveBuffer(socket_, receiveBufferBytes);
    connect(socket_, &QUdpSocket::readyRead, this, &UDPThread::UDP54322Recev, Qt::DirectConnection);
    silence_ = new QTimer();
    silence_->setSingleShot(true);
    silence_->setInterval(silenceMsecs);
    connect(silence_, &QTimer::timeout, this, &UDPThread::timeOutSlot, Qt::DirectConnection);
    listening_ = bound;
    settled_ = true;
    HandOver::release(this); // queued to the GUI thread, which acquires in its slot
    emit settled(bound);

    exec();

    listening_ = false;
    silence_->stop();
    delete silence_;
    silence_ = nullptr;
    socket_->abort();
    socket_->close();
    delete socket_;
    socket_ = nullptr;
}

void UDPThread::UDP54322Recev()
{
    // The rest of a flood is read at the socket's next readyRead.
    DatagramBudget::read(socket_, -1, [this](const QNetworkDatagram &datagram) { takeChunk(datagram); });
}

void UDPThread::takeChunk(const QNetworkDatagram &datagram)
{
    {
        const QByteArray data = datagram.data();
        std::optional<ChunkCollector::Step> step;
        {
            std::lock_guard<std::mutex> locker(lock_);
            lastSender_ = datagram.senderAddress();
            lastPort_ = quint16(datagram.senderPort());
            step = chunks_.take(data, lastSender_);
        }
        if (!step)
            return;
        silence_->start();
        HandOver::release(this); // queued to the GUI thread, which acquires in its slot
        emit recvStep(step->fraction);
        qDebug() << QStringLiteral("接收:<<<<") << step->count << step->index << step->held << data.size();
    }
}

void UDPThread::timeOutSlot()
{
    silence_->stop();
    std::optional<ChunkCollector::Handover> handover;
    int held = 0;
    {
        std::lock_guard<std::mutex> locker(lock_);
        held = chunks_.held();
        handover = chunks_.silence();
    }
    if (!handover)
        return;
    if (handover->complete)
        qDebug() << QStringLiteral("接收:<<<<成功") << held << held;
    HandOver::release(this); // queued to the GUI thread, which acquires in its slot
    emit recvData(handover->data, handover->complete);
}

void UDPThread::UDP54322disconnect()
{
    qDebug() << "udpthread disconnect";
}
