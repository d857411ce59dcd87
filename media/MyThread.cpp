#include "MyThread.h"

#include "FrameAssembler.h"
#include "JpegDecoder.h"
#include "Log.h"
#include "MosaicLayout.h"
#include "MulticastSocket.h"
#include "PreviewStore.h"
#include "ReceiveSocket.h"
#include "ReceiverPool.h"
#include "ReceiverPoolThread.h"
#include "jpg_data.h"

#include <QNetworkInterface>

#include <algorithm>
#include <chrono>
#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Fixed numbers of this class's diagnostic lines.
constexpr int LineMosaic = 19;
constexpr int LineChunkError = 222;
constexpr int LineTooLarge = 224;
constexpr int LineUndecodable = 225;
constexpr int LineLeave = 245;
constexpr int LineJoin = 257;

constexpr int ReceiveBufferBytes = 400000;

static_assert(MyThread::MaxDatagramsPerWake == ReceiverPoolThread::BatchSize,
              "one wake-up reads one whole batch");

bool isMulticastGroup(const QHostAddress &address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && address.isMulticast();
}

bool changeMembership(int fd, int option, const QHostAddress &group, int interfaceIndex)
{
    if (fd < 0 || !isMulticastGroup(group))
        return false;
    ip_mreqn request{};
    request.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
    request.imr_ifindex = interfaceIndex;
    return ::setsockopt(fd, IPPROTO_IP, option, &request, sizeof(request)) == 0;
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
        closing = false;
    }
    poolLoad = mutiMode ? MosaicLoad : 1;
    loop = ReceiverPool::acquire(poolLoad);
    loop->openReceiver(this);
}

void MyThread::quit()
{
    {
        std::lock_guard<std::mutex> locker(stateLock);
        if (state == State::Idle || closing)
            return;
        closing = true;
    }
    // Queued behind the opening when that has not run yet.
    loop->closeReceiver(this);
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
    {
        std::lock_guard<std::mutex> locker(stateLock);
        // A quit asked for meanwhile wins: the receiver closes.
        if (closing)
            return;
        if (state != State::Idle) {
            // Queued behind the opening when that has not run yet.
            loop->reopenReceiver(this);
            return;
        }
    }
    start();
}

void MyThread::reopen()
{
    {
        std::lock_guard<std::mutex> locker(stateLock);
        if (state != State::Running)
            return;
    }
    closeSocket();
    openSocket();
}

void MyThread::closeSocket()
{
    loop->cancelTick(this);
    if (fd >= 0) {
        loop->unwatch(fd);
        if (joined)
            leaveGroup();
        ::close(fd);
    }
    fd = -1;
    joined = false;
    joinedFlag.storeRelease(0);
    frameBuffer.clear();
    frameSeq = -1;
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
    decodedOnce = false;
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
    const bool ok = changeMembership(fd, IP_ADD_MEMBERSHIP, QHostAddress(groupIp), interfaceIndex);
    joinedFlag.storeRelease(ok ? 1 : 0);
    return ok;
}

void MyThread::leaveGroup()
{
    changeMembership(fd, IP_DROP_MEMBERSHIP, QHostAddress(groupIp), interfaceIndex);
    joined = false;
    joinedFlag.storeRelease(0);
}

void MyThread::open(ReceiverPoolThread *servedBy)
{
    // `loop` is servedBy: start() set it before queueing the opening.
    Q_ASSERT(loop == servedBy);
    Q_UNUSED(servedBy);
    decoder = &loop->decoder();
    openSocket();
    {
        std::lock_guard<std::mutex> locker(stateLock);
        state = State::Running;
    }
    emit started();
}

void MyThread::openSocket()
{
    const quint16 localPort = port > 0 && port <= 65535 ? quint16(port) : 0;
    // On this system a socket bound to the unicast local address receives no
    // multicast. Binding the group keeps out the datagrams of other groups on
    // the same port; with IP_MULTICAST_ALL off the socket also gets only the
    // groups it joined itself.
    const QHostAddress group(groupIp);
    fd = ReceiveSocket::open(isMulticastGroup(group) ? group.toIPv4Address() : quint32(INADDR_ANY), localPort,
                             ReceiveBufferBytes);
    // Groups are joined on the interface that owns the local address (the
    // system's choice when none does).
    const QNetworkInterface iface = MulticastSocket::interfaceOf(localIp);
    interfaceIndex = iface.isValid() ? iface.index() : 0;
    frameBuffer.clear();
    frameSeq = -1;
    if (fd >= 0)
        loop->watch(fd, this);

    findRecords();
    joined = joinGroup();
    loop->scheduleTick(this, tickInterval);
}

void MyThread::close()
{
    {
        std::lock_guard<std::mutex> locker(stateLock);
        if (state != State::Running)
            return; // closed already
    }
    closeSocket();
    decoder = nullptr;
    frameBuffer = QByteArray();
    spares[0] = spares[1] = QImage();
    mosaicImage = QImage();

    ReceiverPool::release(loop, poolLoad);
    emit finished();
    // The last touch: once Idle, the receiver may be deleted.
    std::lock_guard<std::mutex> locker(stateLock);
    state = State::Idle;
    closing = false;
    stateChanged.notify_all();
}

void MyThread::readDatagrams()
{
    // One system call takes what the socket holds, up to the bound per
    // wake-up, so that a flood cannot keep the tick, quit or the other
    // receivers from their turn; what is left wakes the loop again at once.
    DatagramBatch &batch = loop->batch();
    const int got = batch.receive(fd);
    for (int i = 0; i < got; ++i) {
        // Datagrams of other senders are dropped.
        if (srcIpv4 == 0 || batch.senderIPv4(i) != srcIpv4)
            continue;
        takeDatagram(batch.data(i), batch.size(i));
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
        const jpg_data::Demand demand = own->demand();
        if (canPassOver(demand.requests, demand.lastRequestNs)) {
            // Its header is still checked, so that a frame too large to show
            // counts and logs the same whether or not it is decoded.
            const QSize size = decoder->headerSize(frame);
            if (size.width() > JpegDecoder::MaxSide || size.height() > JpegDecoder::MaxSide) {
                logTooLarge();
                return;
            }
            passedOver.fetchAndAddRelease(1);
            completed.fetchAndAddRelease(1);
            return;
        }
        // Into a spare picture whose pixels are reused unless the GUI still
        // holds them; after the swap it holds the previous picture, which is
        // thus never released inside the lock.
        QImage &spare = spares[nextSpare];
        const JpegDecoder::Result result = decoder->decode(frame, demand.wanted, &spare);
        if (result == JpegDecoder::Result::TooLarge) {
            logTooLarge();
            return;
        }
        if (result != JpegDecoder::Result::Decoded) {
            // The signal keeps its last good picture.
            dropUndecodable();
            return;
        }
        // A request that comes while the frame decodes gets the picture
        // before it, so it counts for the next frame.
        requestsAtDecode = demand.requests;
        decodedOnce = true;
        own->swapImage(spare);
        nextSpare = 1 - nextSpare;
        completed.fetchAndAddRelease(1);
        return;
    }
    // The tiles are cut at their full-size places.
    const JpegDecoder::Result result = decoder->decode(frame, QSize(), &mosaicImage);
    if (result == JpegDecoder::Result::TooLarge) {
        logTooLarge();
        return;
    }
    if (result != JpegDecoder::Result::Decoded) {
        // Every camera of the mosaic keeps its last good tile.
        dropUndecodable();
        return;
    }
    storeTiles();
    completed.fetchAndAddRelease(1);
}

bool MyThread::canPassOver(quint64 requests, qint64 lastRequestNs) const
{
    if (!decodedOnce || requests != requestsAtDecode || requests == 0)
        return false;
    return jpg_data::clockNs() - lastRequestNs < qint64(pollWindowMs) * 1000000LL;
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

void MyThread::dropUndecodable()
{
    undecodable.fetchAndAddRelease(1);
    // Once per signal, as for frames too large.
    if (undecodableLogged)
        return;
    undecodableLogged = true;
    logLine(LineUndecodable, "processPendingDatagram") << "frame does not decode:" << name << "dropped";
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

void MyThread::tick()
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
