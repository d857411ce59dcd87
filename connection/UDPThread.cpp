#include "UDPThread.h"

#include "DatagramBatch.h"
#include "HandOver.h"
#include "ReceiveSocket.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <netinet/in.h>
#include <unistd.h>

UDPThread::UDPThread(QObject *parent) : QThread(parent) {}

UDPThread::~UDPThread()
{
    // The owner waited for run() to end: its last writes are handed over.
    HandOver::acquire(this);
    qDebug() << "udpthread closed";
}

void UDPThread::beginTransfer(const QHostAddress &node, const QByteArray &digest)
{
    std::lock_guard<std::mutex> locker(lock_);
    chunks_.begin(node, digest);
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
    // Any address, shared: other programs may bind the port too; uploads
    // that other clients send to the command group on this port stay out.
    socket_ = ReceiveSocket::open(INADDR_ANY, port, receiveBufferBytes);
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
    int mismatches = 0;
    {
        std::lock_guard<std::mutex> locker(lock_);
        const quint32 from = batch_->senderIPv4(i);
        if (from != lastSenderIPv4_ || lastSender_.isNull()) {
            lastSender_ = from != 0 ? QHostAddress(from) : QHostAddress();
            lastSenderIPv4_ = from;
        }
        lastPort_ = batch_->senderPort(i);
        const int before = chunks_.digestMismatches();
        step = chunks_.take(data, lastSender_);
        mismatches = chunks_.digestMismatches() - before;
    }
    if (!step)
        return false;
    if (mismatches > 0)
        qDebug() << "udpthread: chunks of count" << step->count << "are not the file announced as they came";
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
    int trials = 0;
    {
        std::lock_guard<std::mutex> locker(lock_);
        held = chunks_.held();
        trials = chunks_.digestTrials();
        handover = chunks_.silence();
        trials = chunks_.digestTrials() - trials;
    }
    if (trials > 0)
        qDebug() << "udpthread: digest taken of" << trials << "combinations of the copies held";
    if (!handover)
        return;
    if (handover->refused) {
        const bool digest = handover->reason == ChunkCollector::Refusal::Digest;
        qDebug() << "udpthread: the file is to be asked for again,"
                 << (digest ? "not the file announced" : "its chunks disagreed");
        HandOver::release(this); // queued to the GUI thread, which acquires in its slot
        emit recvRefused(digest);
        return;
    }
    if (handover->complete)
        qDebug() << QStringLiteral("接收:<<<<成功") << held << held;
    HandOver::release(this); // queued to the GUI thread, which acquires in its slot
    emit recvData(handover->data, handover->complete);
}

void UDPThread::UDP54322disconnect()
{
    qDebug() << "udpthread disconnect";
}
