#include "UDPThread.h"

#include "DatagramBatch.h"
#include "HandOver.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef IP_MULTICAST_ALL
#define IP_MULTICAST_ALL 49
#endif

namespace
{
// The download socket: any IPv4 address, shared (other programs may bind
// the port too), non-blocking. A wildcard socket would otherwise also get
// every group that another socket of the process joined, so uploads that
// other clients send to the command group on this port stay out.
int openDownloadSocket(quint16 port, int receiveBuffer)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof(local)) != 0) {
        ::close(fd);
        return -1;
    }
    const int off = 0;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof(off));
    return fd;
}
} // namespace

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
    socket_ = openDownloadSocket(port, receiveBufferBytes);
    const bool bound = socket_ >= 0;
    batch_ = std::make_unique<DatagramBatch>(batchSize);
    if (bound) {
        // Level-triggered: it fires again at every pass of the event loop
        // while datagrams wait.
        readable_ = new QSocketNotifier(socket_, QSocketNotifier::Read);
        connect(readable_, SIGNAL(activated(int)), this, SLOT(UDP54322Recev()), Qt::DirectConnection);
    }
    silence_ = new QTimer();
    silence_->setSingleShot(true);
    // Not a coarse timer: that may fire up to 5 % early, before the silence
    // has lasted its 500 ms.
    silence_->setTimerType(Qt::PreciseTimer);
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
    delete readable_;
    readable_ = nullptr;
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    batch_.reset();
}

void UDPThread::UDP54322Recev()
{
    if (socket_ < 0)
        return;
    bool took = false;
    for (int round = 0; round < batchesPerWake; ++round) {
        const int got = batch_->receive(socket_);
        for (int i = 0; i < got; ++i)
            took = takeChunk(i) || took;
        if (got < batch_->capacity())
            break;
    }
    // The whole batch was taken just now: the silence counts from here.
    if (took)
        silence_->start();
}

bool UDPThread::takeChunk(int i)
{
    // The batch's room is reused by the next read: the collector copies
    // the payload it keeps.
    const QByteArray data = QByteArray::fromRawData(batch_->data(i), batch_->size(i));
    std::optional<ChunkCollector::Step> step;
    {
        std::lock_guard<std::mutex> locker(lock_);
        const quint32 from = batch_->senderIPv4(i);
        if (from != lastSenderIPv4_ || lastSender_.isNull()) {
            lastSender_ = from != 0 ? QHostAddress(from) : QHostAddress();
            lastSenderIPv4_ = from;
        }
        lastPort_ = batch_->senderPort(i);
        step = chunks_.take(data, lastSender_);
    }
    if (!step)
        return false;
    HandOver::release(this); // queued to the GUI thread, which acquires in its slot
    emit recvStep(step->fraction);
    qDebug() << QStringLiteral("接收:<<<<") << step->count << step->index << step->held << data.size();
    return true;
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
