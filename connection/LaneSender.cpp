/*
 * Runs one thread that sends each lane's queued items when they fall due, with each queue timing
 * its own gaps. Queues come from queue() and share the Core: its lock guards every queue's items,
 * counters, timing and the stop flag. The thread holds the queues only weakly, so a queue its lane
 * frees drops out of the scan. Writes go through Output under a separate outLock, to a test sink,
 * the command socket's copy, or a socket of the sender's own. A lane that armed wakeAt() is called
 * back in the sender's object thread.
 */
#include "LaneSender.h"

#include <QHostAddress>
#include <QMetaObject>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr qint64 nsPerMs = 1000 * 1000;
}

struct LaneSender::Core {
    // The queues and their items, and the thread's stop.
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    // Weak references, so the thread never keeps a lane's queue alive; expired entries are pruned
    // during the scan.
    std::vector<std::weak_ptr<Queue>> queues;
    // Where the wakes are delivered; the thread ends before it goes.
    LaneSender *owner = nullptr;

    // The output, under its own lock: a write holds it, so a descriptor is
    // never closed while it is written on.
    std::mutex outLock;
    int fd = -1;    // the command socket's copy
    int ownFd = -1; // used while there is none
    DatagramSink *sink = nullptr;

    std::thread thread;

    ~Core()
    {
        if (fd >= 0)
            ::close(fd);
        if (ownFd >= 0)
            ::close(ownFd);
    }
};

namespace
{

// The sender's own way out: the sink when one is set, else the socket.
class Output : public DatagramSink
{
public:
    Output(std::mutex &lock, int &fd, int &ownFd, DatagramSink *&sink)
        : lock_(lock), fd_(fd), ownFd_(ownFd), sink_(sink)
    {
    }

    qint64 writeDatagram(UdpChannel channel, const QByteArray &data, const QHostAddress &address,
                         quint16 port) override
    {
        std::lock_guard<std::mutex> locker(lock_);
        if (sink_)
            return sink_->writeDatagram(channel, data, address, port);
        // Only IPv4 destinations are written to a socket; any other address returns -1 without a
        // write.
        bool v4 = false;
        const quint32 ip = address.toIPv4Address(&v4);
        if (!v4)
            return -1;
        int fd = fd_;
        // Without the command socket's copy, the sender makes a socket of its own on first need
        // and keeps it; if socket() fails, it stays -1 and the next write tries again.
        if (fd < 0) {
            if (ownFd_ < 0)
                ownFd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            fd = ownFd_;
        }
        if (fd < 0)
            return -1;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(ip);
        const ssize_t n = ::sendto(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr *>(&to), sizeof to);
        return qint64(n);
    }

private:
    std::mutex &lock_;
    int &fd_;
    int &ownFd_;
    DatagramSink *&sink_;
};

// A step is due at lastEnd plus its gap, but never before notBefore: lastEnd 10 ms, gap 5 and
// notBefore 12 ms give 15 ms. With no last end (-1), only notBefore counts, and a negative gap
// counts as 0.
qint64 dueNs(const LaneSender::Queue::Item &item, qint64 lastEndNs)
{
    if (lastEndNs < 0)
        return item.notBeforeNs;
    return qMax(item.notBeforeNs, lastEndNs + qint64(qMax(0, item.gapMs)) * nsPerMs);
}

} // namespace

LaneSender::LaneSender(QObject *parent) : QObject(parent), core_(std::make_shared<Core>())
{
    core_->owner = this;
    Core *core = core_.get();
    core_->thread = std::thread([this, core] {
        Output out(core->outLock, core->fd, core->ownFd, core->sink);
        std::unique_lock<std::mutex> locked(core->lock);
        std::vector<std::shared_ptr<Queue>> due;
        while (!core->stop) {
            const qint64 now = nowNs();
            qint64 next = LLONG_MAX;
            due.clear();
            for (auto it = core->queues.begin(); it != core->queues.end();) {
                std::shared_ptr<Queue> queue = it->lock();
                if (!queue) {
                    it = core->queues.erase(it);
                    continue;
                }
                ++it;
                if (queue->items_.empty())
                    continue;
                // Only each queue's front item is looked at, so a lane's items leave in the order
                // they were pushed.
                const qint64 at = dueNs(queue->items_.front(), queue->lastEndNs_);
                if (at <= now)
                    due.push_back(std::move(queue));
                else
                    next = qMin(next, at);
            }
            if (due.empty()) {
                // With nothing queued anywhere, the thread sleeps until a notify comes; otherwise
                // it wakes at the earliest due time at the latest.
                if (next == LLONG_MAX)
                    core->changed.wait(locked);
                else
                    core->changed.wait_until(
                        locked, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(next)));
                continue;
            }
            // One send of each due lane, then a new look: no lane waits
            // behind another's run of due steps.
            for (const std::shared_ptr<Queue> &queue : due) {
                if (core->stop)
                    break;
                // The lane may have dropped or cleared meanwhile.
                if (queue->items_.empty() || dueNs(queue->items_.front(), queue->lastEndNs_) > nowNs())
                    continue;
                Queue::Item item = std::move(queue->items_.front());
                queue->items_.pop_front();
                queue->bytes_ -= item.bytes;
                // The item is taken off the queue and marked as sending before the lock is
                // released, so idle() stays false during the write and drop() or clear() cannot
                // reach it.
                queue->sending_ = true;
                // clear() bumps cleared_ and resets lastEndNs_ to -1; this snapshot lets the check
                // below keep a stale end from overwriting that.
                const quint64 cleared = queue->cleared_;
                locked.unlock();
                if (item.send)
                    item.send(out);
                item = Queue::Item(); // its payload goes outside the lock
                // Read before relocking, so the next gap counts from when the write returned.
                const qint64 end = nowNs();
                locked.lock();
                queue->sending_ = false;
                // The next gap counts from the end of this send, unless the
                // lane was cleared while it went.
                if (queue->cleared_ == cleared)
                    queue->lastEndNs_ = end;
                // A met wakeAt() threshold posts one wake and disarms it: with wakeAt_ at 128, the
                // lane is woken once 128 or fewer items remain.
                if (queue->wakeAt_ >= 0 && int(queue->items_.size()) <= queue->wakeAt_) {
                    queue->wakeAt_ = -1;
                    post(queue);
                }
            }
        }
    });
}

// stop is set under the lock so the thread cannot test it and then sleep through the notify.
LaneSender::~LaneSender()
{
    {
        std::lock_guard<std::mutex> locker(core_->lock);
        core_->stop = true;
    }
    core_->changed.notify_all();
    // The thread holds no send longer than one write: this wait is short.
    core_->thread.join();
}

qint64 LaneSender::nowNs()
{
    return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

void LaneSender::useSocket(qintptr descriptor)
{
    // A close-on-exec duplicate owned by the sender, so it stays open whatever becomes of the
    // original; a negative descriptor leaves only the sender's own socket.
    const int copy = descriptor >= 0 ? ::fcntl(int(descriptor), F_DUPFD_CLOEXEC, 0) : -1;
    int old = -1;
    {
        std::lock_guard<std::mutex> locker(core_->outLock);
        old = core_->fd;
        core_->fd = copy;
    }
    // Closed after the swap: a write holds outLock, so no write is still using old.
    if (old >= 0)
        ::close(old);
}

void LaneSender::setSink(DatagramSink *sink)
{
    std::lock_guard<std::mutex> locker(core_->outLock);
    core_->sink = sink;
}

std::shared_ptr<LaneSender::Queue> LaneSender::queue(std::function<void()> wake)
{
    auto queue = std::make_shared<Queue>(core_, std::move(wake));
    std::lock_guard<std::mutex> locker(core_->lock);
    core_->queues.push_back(queue);
    return queue;
}

void LaneSender::post(const std::weak_ptr<Queue> &queue)
{
    // Delivered in this object's thread, the only one that touches wake_.
    QMetaObject::invokeMethod(
        this,
        [queue] {
            const std::shared_ptr<Queue> q = queue.lock();
            if (q && q->wake_)
                q->wake_();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- Queue

LaneSender::Queue::Queue(std::shared_ptr<Core> core, std::function<void()> wake)
    : core_(std::move(core)), wake_(std::move(wake))
{
}

void LaneSender::Queue::push(Item item)
{
    {
        std::lock_guard<std::mutex> locker(core_->lock);
        // bytes_ stays the sum of the queued items' bytes; the thread, drop() and clear() subtract
        // from it or reset it.
        bytes_ += item.bytes;
        items_.push_back(std::move(item));
    }
    core_->changed.notify_one();
}

int LaneSender::Queue::size() const
{
    std::lock_guard<std::mutex> locker(core_->lock);
    return int(items_.size());
}

qint64 LaneSender::Queue::bytes() const
{
    std::lock_guard<std::mutex> locker(core_->lock);
    return bytes_;
}

bool LaneSender::Queue::idle() const
{
    std::lock_guard<std::mutex> locker(core_->lock);
    return items_.empty() && !sending_;
}

// Removes every item of that kind; an item already being written is off the queue and still goes.
void LaneSender::Queue::drop(int kind)
{
    std::deque<Item> dropped; // freed outside the lock
    {
        std::lock_guard<std::mutex> locker(core_->lock);
        for (auto it = items_.begin(); it != items_.end();) {
            if (it->kind == kind) {
                bytes_ -= it->bytes;
                dropped.push_back(std::move(*it));
                it = items_.erase(it);
            } else {
                ++it;
            }
        }
    }
    core_->changed.notify_one();
}

void LaneSender::Queue::clear()
{
    std::deque<Item> dropped;
    {
        std::lock_guard<std::mutex> locker(core_->lock);
        dropped.swap(items_);
        bytes_ = 0;
        // Resetting lastEndNs_ lets the next item count from its notBefore alone, resetting
        // wakeAt_ cancels a pending wake, and bumping cleared_ marks the send under way as stale.
        lastEndNs_ = -1;
        wakeAt_ = -1;
        ++cleared_;
    }
    core_->changed.notify_one();
}

qint64 LaneSender::Queue::lastEndNs() const
{
    std::lock_guard<std::mutex> locker(core_->lock);
    return lastEndNs_;
}

void LaneSender::Queue::setLastEndNs(qint64 ns)
{
    {
        std::lock_guard<std::mutex> locker(core_->lock);
        lastEndNs_ = ns;
    }
    // The front item's due time depends on lastEndNs_, so the thread must work it out again.
    core_->changed.notify_one();
}

void LaneSender::Queue::wakeAt(int items)
{
    std::lock_guard<std::mutex> locker(core_->lock);
    // With a count of 0, the wake also waits for the write under way, so it means every send has
    // left: a wakeAt(0) during the last write arms wakeAt_, and the thread posts after that write.
    const bool met = int(items_.size()) <= items && (items > 0 || !sending_);
    if (met) {
        wakeAt_ = -1;
        // Already met: the wake is posted now, still queued to the sender's thread rather than
        // called here.
        core_->owner->post(shared_from_this());
    } else {
        wakeAt_ = items;
    }
}
