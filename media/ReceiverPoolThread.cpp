#include "ReceiverPoolThread.h"

#include "HandOver.h"
#include "MyThread.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{
// Ready descriptors taken from one epoll_wait.
constexpr int MaxEvents = 256;

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
} // namespace

ReceiverPoolThread::ReceiverPoolThread(int number)
    : epollFd(::epoll_create1(EPOLL_CLOEXEC)), wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    setObjectName(QStringLiteral("receiver %1").arg(number));
    if (epollFd >= 0 && wakeFd >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = nullptr; // the wake-up descriptor
        ::epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &event);
    }
}

ReceiverPoolThread::~ReceiverPoolThread()
{
    stop();
    wait();
    HandOver::acquire(this); // run() has ended: its last writes are handed over
    if (wakeFd >= 0)
        ::close(wakeFd);
    if (epollFd >= 0)
        ::close(epollFd);
}

void ReceiverPoolThread::wake()
{
    const quint64 one = 1;
    // A full counter already wakes the loop; nothing else can fail here.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd, &one, sizeof(one));
}

void ReceiverPoolThread::openReceiver(MyThread *receiver)
{
    {
        std::lock_guard<std::mutex> locker(queueLock);
        queue.push_back(Queued{Command::Open, receiver});
    }
    wake();
}

void ReceiverPoolThread::closeReceiver(MyThread *receiver)
{
    {
        std::lock_guard<std::mutex> locker(queueLock);
        queue.push_back(Queued{Command::Close, receiver});
    }
    wake();
}

void ReceiverPoolThread::reopenReceiver(MyThread *receiver)
{
    {
        std::lock_guard<std::mutex> locker(queueLock);
        queue.push_back(Queued{Command::Reopen, receiver});
    }
    wake();
}

void ReceiverPoolThread::stop()
{
    {
        std::lock_guard<std::mutex> locker(queueLock);
        queue.push_back(Queued{Command::Stop, nullptr});
    }
    wake();
}

qint64 ReceiverPoolThread::cpuTimeNs() const
{
    if (!running.load(std::memory_order_acquire))
        return 0;
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(handle.load(std::memory_order_relaxed), &clock) != 0 ||
        clock_gettime(clock, &ts) != 0)
        return 0;
    return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

bool ReceiverPoolThread::watch(int fd, MyThread *receiver)
{
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.ptr = receiver;
    if (::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) != 0)
        return false;
    return true;
}

void ReceiverPoolThread::unwatch(int fd)
{
    ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
}

void ReceiverPoolThread::scheduleTick(MyThread *receiver, int ms)
{
    cancelTick(receiver);
    const qint64 period = qint64(std::max(1, ms)) * 1000000LL;
    tickOf[receiver] = ticks.emplace(monotonicNs() + period, Tick{receiver, period});
}

void ReceiverPoolThread::cancelTick(MyThread *receiver)
{
    const auto found = tickOf.find(receiver);
    if (found == tickOf.end())
        return;
    ticks.erase(found->second);
    tickOf.erase(found);
}

void ReceiverPoolThread::runDueTicks(qint64 now)
{
    // Each due tick runs once; one that fell behind is not run again for the
    // periods it missed.
    std::vector<Tick> due;
    while (!ticks.empty() && ticks.begin()->first <= now) {
        const Tick tick = ticks.begin()->second;
        ticks.erase(ticks.begin());
        tickOf[tick.receiver] = ticks.emplace(now + tick.periodNs, tick);
        due.push_back(tick);
    }
    for (const Tick &tick : due)
        tick.receiver->tick();
}

int ReceiverPoolThread::timeoutMs(qint64 now) const
{
    if (ticks.empty())
        return -1;
    const qint64 left = ticks.begin()->first - now;
    if (left <= 0)
        return 0;
    // Rounded up, so that the tick is due when the wait ends.
    return int(std::min<qint64>((left + 999999) / 1000000, 1 << 30));
}

bool ReceiverPoolThread::runCommands()
{
    std::vector<Queued> commands;
    {
        std::lock_guard<std::mutex> locker(queueLock);
        commands.swap(queue);
    }
    for (const Queued &q : commands) {
        switch (q.command) {
        case Command::Open:
            served.push_back(q.receiver);
            q.receiver->open(this);
            break;
        case Command::Close:
            served.erase(std::remove(served.begin(), served.end(), q.receiver), served.end());
            // The receiver may be deleted as soon as it is closed.
            q.receiver->close();
            break;
        case Command::Reopen:
            // A receiver closed meanwhile stays closed.
            if (std::find(served.begin(), served.end(), q.receiver) != served.end())
                q.receiver->reopen();
            break;
        case Command::Stop:
            // Commands queued after the stop are not run, and nothing
            // queues any once the pool is shut down.
            return false;
        }
    }
    return true;
}

void ReceiverPoolThread::run()
{
    const HandOver::AtExit handOver(this); // to the destructor, after wait()
    handle.store(pthread_self(), std::memory_order_relaxed);
    running.store(true, std::memory_order_release);
    if (epollFd < 0 || wakeFd < 0)
        return;
    epoll_event events[MaxEvents];
    bool go = true;
    qint64 pauseUntil = 0;
    while (go) {
        // After a round that served datagrams the next one waits a moment,
        // so that one wake-up serves the chunks of whole frames of several
        // sockets instead of one chunk; a command ends the pause at once.
        const qint64 beforePause = monotonicNs();
        if (beforePause < pauseUntil) {
            pollfd wakeUp{wakeFd, POLLIN, 0};
            const qint64 untilTick = ticks.empty() ? pauseUntil : std::min(pauseUntil, ticks.begin()->first);
            ::poll(&wakeUp, 1, int(std::max<qint64>(0, (untilTick - beforePause + 999999) / 1000000)));
        }
        const int ready = ::epoll_wait(epollFd, events, MaxEvents, timeoutMs(monotonicNs()));
        if (ready < 0 && errno != EINTR)
            break;
        bool commands = false;
        bool datagrams = false;
        for (int i = 0; i < ready; ++i) {
            auto *receiver = static_cast<MyThread *>(events[i].data.ptr);
            if (!receiver) {
                quint64 count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wakeFd, &count, sizeof(count));
                commands = true;
                continue;
            }
            // Closing only happens in runCommands below, so every receiver
            // of this list is still open.
            receiver->readDatagrams();
            datagrams = true;
        }
        if (datagrams)
            pauseUntil = monotonicNs() + qint64(GatherMs) * 1000000LL;
        runDueTicks(monotonicNs());
        if (commands)
            go = runCommands();
    }
    // Receivers still open at the end are closed, so that nobody waits for
    // them in vain.
    const std::vector<MyThread *> left = served;
    served.clear();
    for (MyThread *receiver : left)
        receiver->close();
}
