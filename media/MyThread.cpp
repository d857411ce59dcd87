#include "MyThread.h"

#include "FrameAssembler.h"
#include "JpegDecoder.h"
#include "Log.h"
#include "MosaicLayout.h"
#include "MulticastSocket.h"
#include "PreviewStore.h"
#include "ReceiverPool.h"
#include "jpg_data.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QUdpSocket>

#include <chrono>
#include <mutex>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// Fixed numbers of this class's diagnostic lines.
constexpr int LineMosaic = 19;
constexpr int LineChunkError = 222;
constexpr int LineTooLarge = 224;
constexpr int LineLeave = 245;
constexpr int LineJoin = 257;

constexpr int ReceiveBufferBytes = 400000;
// Larger than any UDP datagram, so none is cut short.
constexpr int DatagramCapacity = 65536;

bool isMulticastGroup(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && address.isMulticast();
}

// What one pool thread shares between the receivers it serves, one after
// the other: the decoder handle and the room for one batch of datagrams.
struct ThreadScratch {
    JpegDecoder decoder;
    QByteArray storage;
    std::vector<mmsghdr> batch;
    std::vector<iovec> vectors;
    std::vector<sockaddr_in> senders;

    ThreadScratch()
        : storage(MyThread::BatchSize * DatagramCapacity, Qt::Uninitialized), batch(MyThread::BatchSize),
          vectors(MyThread::BatchSize), senders(MyThread::BatchSize)
    {
        for (int i = 0; i < MyThread::BatchSize; ++i) {
            vectors[size_t(i)].iov_base = storage.data() + qsizetype(i) * DatagramCapacity;
            vectors[size_t(i)].iov_len = DatagramCapacity;
            batch[size_t(i)].msg_hdr.msg_iov = &vectors[size_t(i)];
            batch[size_t(i)].msg_hdr.msg_iovlen = 1;
            batch[size_t(i)].msg_hdr.msg_name = &senders[size_t(i)];
        }
    }
};

ThreadScratch &scratch()
{
    static thread_local ThreadScratch s;
    return s;
}
} // namespace

MyThread::MyThread(QObject *parent) : QObject(parent) {}

MyThread::~MyThread()
{
    // The loader quits and waits before it deletes; this only guards a
    // receiver destroyed some other way.
    if (isRunning()) {
        quit();
        wait();
    }
}

void MyThread::start()
{
    {
        std::lock_guard<std::mutex> locker(stateLock);
        if (state != State::Idle)
            return;
        state = State::Starting;
        everStarted = true;
    }
    home = thread();
    servingThread = ReceiverPool::acquire();
    moveToThread(servingThread);
    QMetaObject::invokeMethod(this, &MyThread::open, Qt::QueuedConnection);
}

void MyThread::quit()
{
    {
        std::lock_guard<std::mutex> locker(stateLock);
        if (state == State::Idle)
            return;
    }
    // Queued behind the opening when that has not run yet.
    QMetaObject::invokeMethod(this, &MyThread::close, Qt::QueuedConnection);
}

bool MyThread::wait(unsigned long ms)
{
    std::unique_lock<std::mutex> locker(stateLock);
    const auto idle = [this] { return state == State::Idle; };
    if (ms == ULONG_MAX) {
        stateChanged.wait(locker, idle);
        return true;
    }
    return stateChanged.wait_for(locker, std::chrono::milliseconds(ms), idle);
}

bool MyThread::isRunning() const
{
    std::lock_guard<std::mutex> locker(stateLock);
    return state != State::Idle;
}

bool MyThread::isFinished() const
{
    std::lock_guard<std::mutex> locker(stateLock);
    return everStarted && state == State::Idle;
}

int MyThread::runningCount()
{
    return ReceiverPool::receiverCount();
}

int MyThread::capacity()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
    const rlim_t soft = std::min<rlim_t>(limit.rlim_cur, 1 << 24);
    if (soft <= rlim_t(ReservedDescriptors))
        return 0;
    return int((soft - rlim_t(ReservedDescriptors)) / DescriptorsPerReceiver);
}

void MyThread::setMutiMsg(const QStringList &list, int type)
{
    mutiList = list;
    mutiType = type;
    mutiMode = true;
    logLine(LineMosaic, "setMutiMsg") << mutiList << mutiType;
}

void MyThread::setParam(const QString &source, const QString &portText, const QString &name,
                        const QString &group)
{
    const int dash = source.indexOf(QLatin1Char('-'));
    srcIp = dash < 0 ? source : source.left(dash);
    bool ok = false;
    port = portText.toInt(&ok, 10);
    if (!ok)
        port = 0;
    this->name = name;
    groupIp = group;

    // Senders are compared as addresses; a text that is not an address in
    // its usual dotted form matches no sender, as a text comparison would.
    srcAddress = QHostAddress(srcIp);
    if (srcAddress.protocol() != QAbstractSocket::IPv4Protocol || srcAddress.toString() != srcIp)
        srcAddress = QHostAddress();
    srcIpv4 = srcAddress.isNull() ? 0 : srcAddress.toIPv4Address();
}

void MyThread::restartThread()
{
    quit();
    wait();
    start();
}

void MyThread::stopAll(const QList<MyThread *> &threads)
{
    for (MyThread *t : threads) {
        if (t)
            t->quit();
    }
    for (MyThread *t : threads) {
        if (t)
            t->wait();
    }
}

void MyThread::findRecords()
{
    // The store does not change while receivers run, so the records are
    // looked up once instead of for every datagram.
    own = PreviewStore::findFirst(name);
    if (own)
        wanted = own->wantedSize();
    tileRecords.clear();
    countdown.clear();
    const QVector<jpg_data *> named = PreviewStore::findAll(name);
    for (jpg_data *record : named)
        countdown.watch(record);
    if (!mutiMode || !MosaicLayout::storesTiles(mutiType))
        return;
    tileRecords.resize(mutiList.size());
    for (int j = 0; j < mutiList.size(); ++j) {
        tileRecords[j] = PreviewStore::findAll(mutiList.at(j));
        // Every tile on screen keeps the mosaic coming.
        for (jpg_data *record : qAsConst(tileRecords.at(j)))
            countdown.watch(record);
    }
}

bool MyThread::joinGroup()
{
    const QHostAddress group(groupIp);
    const bool ok = isMulticastGroup(group) && MulticastSocket::joinGroup(socket, group, localIp);
    joinedFlag.storeRelease(ok ? 1 : 0);
    return ok;
}

void MyThread::leaveGroup()
{
    MulticastSocket::leaveGroup(socket, QHostAddress(groupIp), localIp);
    joined = false;
    joinedFlag.storeRelease(0);
}

void MyThread::open()
{
    socket = new QUdpSocket(this);
    const quint16 localPort = port > 0 && port <= 65535 ? quint16(port) : 0;
    // On this system a socket bound to the unicast local address receives no
    // multicast. Binding the group keeps out the datagrams of other groups on
    // the same port; with IP_MULTICAST_ALL off the socket also gets only the
    // groups it joined itself.
    const QHostAddress group(groupIp);
    if (isMulticastGroup(group)) {
        MulticastSocket::bindAddress(socket, groupIp, localPort);
        MulticastSocket::setMulticastAllOff(socket);
    } else {
        MulticastSocket::bindWildcard(socket, localPort);
    }
    MulticastSocket::setReceiveBuffer(socket, ReceiveBufferBytes);
    decoder = &scratch().decoder;
    frameBuffer.clear();
    frameSeq = -1;
    // The datagrams are read straight from a second descriptor of the same
    // socket, many per system call, with a notifier of its own; the socket
    // object keeps the binding and the membership.
    readFd = ::fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    if (readFd >= 0) {
        notifier = new QSocketNotifier(readFd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, &MyThread::processPendingDatagram);
    }

    findRecords();
    joined = joinGroup();

    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &MyThread::onT_reconnectTimeout);
    timer->start(tickInterval);

    {
        std::lock_guard<std::mutex> locker(stateLock);
        state = State::Running;
    }
    emit started();
}

void MyThread::close()
{
    {
        std::lock_guard<std::mutex> locker(stateLock);
        if (state != State::Running)
            return; // closed already
    }
    timer->stop();
    delete timer;
    timer = nullptr;
    delete notifier;
    notifier = nullptr;
    if (readFd >= 0)
        ::close(readFd);
    readFd = -1;
    if (joined)
        leaveGroup();
    socket->abort();
    socket->close();
    delete socket;
    socket = nullptr;
    decoder = nullptr;
    frameBuffer = QByteArray();
    frameSeq = -1;
    spares[0] = spares[1] = QImage();
    mosaicImage = QImage();

    QThread *served = servingThread;
    servingThread = nullptr;
    // Back to the thread that started the receiver, which may delete it.
    moveToThread(home ? home.data() : QCoreApplication::instance()->thread());
    ReceiverPool::release(served);
    emit finished();
    std::lock_guard<std::mutex> locker(stateLock);
    state = State::Idle;
    stateChanged.notify_all();
}

void MyThread::processPendingDatagram()
{
    // The queue is drained in batches of one system call each, straight from
    // the socket's own descriptor. Bounded, so that the timer and quit get
    // their turn in a flood; what is left wakes the thread again at once.
    ThreadScratch &room = scratch();
    std::vector<mmsghdr> &batch = room.batch;
    std::vector<iovec> &batchVectors = room.vectors;
    std::vector<sockaddr_in> &batchSenders = room.senders;
    int handled = 0;
    while (handled < MaxDatagramsPerWake) {
        const int want = qMin(BatchSize, MaxDatagramsPerWake - handled);
        for (int i = 0; i < want; ++i) {
            batch[size_t(i)].msg_hdr.msg_namelen = sizeof(sockaddr_in);
            batch[size_t(i)].msg_hdr.msg_flags = 0;
            batch[size_t(i)].msg_len = 0;
        }
        const int got = ::recvmmsg(readFd, batch.data(), unsigned(want), MSG_DONTWAIT, nullptr);
        if (got <= 0)
            break;
        for (int i = 0; i < got; ++i) {
            const sockaddr_in &from = batchSenders[size_t(i)];
            // Datagrams of other senders are dropped.
            if (srcIpv4 == 0 || from.sin_family != AF_INET || ntohl(from.sin_addr.s_addr) != srcIpv4)
                continue;
            takeDatagram(static_cast<const char *>(batchVectors[size_t(i)].iov_base),
                         qint64(batch[size_t(i)].msg_len));
        }
        handled += got;
        // The queue was empty before the batch was full.
        if (got < want)
            break;
    }
}

void MyThread::takeDatagram(const char *data, qint64 size)
{
    if (!own)
        return;
    const FrameAssembler::Step step = FrameAssembler::feed(data, size, frameBuffer, frameSeq);
    if (step.outcome == FrameAssembler::Outcome::OutOfOrder || step.abandoned)
        logLine(LineChunkError, "processPendingDatagram")
            << "error:" << step.count << step.index << step.seq << step.bufferLength;
    if (step.outcome == FrameAssembler::Outcome::Complete)
        storeFrame(step.frame);
}

void MyThread::storeFrame(const QByteArray &frame)
{
    // Decoded outside every lock, so the GUI thread's picture requests only
    // wait for the swap.
    if (!mutiMode) {
        // Into a spare picture whose pixels are reused unless the GUI still
        // holds them; after the swap it holds the previous picture, which is
        // thus never released inside the lock.
        QImage &spare = spares[nextSpare];
        if (decoder->decode(frame, wanted, &spare) == JpegDecoder::Result::TooLarge) {
            logTooLarge();
            return;
        }
        wanted = own->swapImage(spare);
        nextSpare = 1 - nextSpare;
        completed.fetchAndAddRelease(1);
        return;
    }
    // The tiles are cut at their full-size places.
    if (decoder->decode(frame, QSize(), &mosaicImage) == JpegDecoder::Result::TooLarge) {
        logTooLarge();
        return;
    }
    storeTiles();
    completed.fetchAndAddRelease(1);
}

void MyThread::logTooLarge()
{
    // Once per signal: a sender that keeps sending such frames would fill
    // the log.
    if (tooLargeLogged)
        return;
    tooLargeLogged = true;
    const QSize size = decoder->lastHeaderSize();
    logLine(LineTooLarge, "processPendingDatagram")
        << "frame too large:" << name << size.width() << size.height() << "limit" << JpegDecoder::MaxSide;
}

void MyThread::storeTiles()
{
    if (!MosaicLayout::storesTiles(mutiType))
        return;
    for (int j = 0; j < tileRecords.size(); ++j) {
        if (tileRecords.at(j).isEmpty())
            continue;
        const QImage tile = mosaicImage.copy(MosaicLayout::tileRect(mutiType, j));
        for (jpg_data *record : qAsConst(tileRecords.at(j))) {
            QImage copy = tile;
            {
                std::lock_guard<std::mutex> locker(record->mutex);
                record->image.swap(copy);
            }
        }
    }
}

void MyThread::onT_reconnectTimeout()
{
    const PreviewCountdown::Step step = countdown.tick(joined);
    if (step.action == PreviewCountdown::Action::Join) {
        joined = joinGroup();
        logLine(LineJoin, "onT_reconnectTimeout")
            << "join" << joined << "_tmp->framebuffer:" << step.countdown;
    } else if (step.action == PreviewCountdown::Action::Leave) {
        logLine(LineLeave, "onT_reconnectTimeout")
            << "leave" << joined << "_tmp->framebuffer:" << step.countdown;
        leaveGroup();
    }
}
