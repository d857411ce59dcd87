// The client's side of the download benchmark: the real download thread
// receives the picture packs that download_bench_sender serves from the
// peer namespace, retry passes included, against a floor: a bare socket
// loop receiving the same chunks from the same sender, with the same
// receive buffer and the same 500 ms of silence that ends each pass.
#include "DownloadPack.h"
#include "NetnsGuard.h"
#include "UDPThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// The sender's address in the peer namespace; requests go to its ControlPort, while chunks arrive
// on UDPThread::port.
const QHostAddress Peer(QStringLiteral("192.0.2.2"));
constexpr quint16 ControlPort = 7200;

// Drops every message, so once main installs it, all Qt logging in this process is silent.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void ask(QUdpSocket &control, const QByteArray &request)
{
    control.writeDatagram(request, Peer, ControlPort);
}

// The kernel's count of datagrams this namespace dropped for want of room
// in a socket's receive queue (Udp RcvbufErrors).
qint64 receiveQueueDrops()
{
    // Reads the Udp names line and the values line after it; both begin with the "Udp:" token, so
    // the column of RcvbufErrors in one indexes its value in the other. An unreadable file or a
    // missing column gives -1.
    QFile snmp(QStringLiteral("/proc/net/snmp"));
    if (!snmp.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = snmp.readAll().split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith("Udp: ") || !lines[i + 1].startsWith("Udp: "))
            continue;
        const QList<QByteArray> names = lines[i].simplified().split(' ');
        const QList<QByteArray> values = lines[i + 1].simplified().split(' ');
        const int at = names.indexOf("RcvbufErrors");
        return at > 0 && at < values.size() ? values[at].toLongLong() : -1;
    }
    return -1;
}

// One timed download: ms is the whole time to the end, passes the number of resend requests made,
// and bytesRight whether the assembled bytes equal the pack.
struct Outcome {
    double ms = 0;
    int passes = 0;
    bool bytesRight = false;
    // The first pass: its time up to the first list of missing chunks, the
    // chunks missing then beyond those the sender left out, and the kernel's
    // drops in it.
    double firstPassMs = 0;
    int firstPassLost = 0;
    qint64 firstPassDrops = 0;
    qint64 drops = 0;
};

int listedChunks(const QByteArray &missing)
{
    // Counts the entries of a comma-separated list: "37,137,237" has two commas, so 3; an empty
    // list gives 0.
    return missing.isEmpty() ? 0 : int(missing.count(',')) + 1;
}

// Runs the real download thread. Each recvData without complete carries the list of missing chunks
// after a silent pass and is answered with a resend request for them, until a complete emission or
// the 120 s limit ends the loop.
Outcome product(QUdpSocket &control, int size, const QByteArray &expected)
{
    Outcome out;
    UDPThread thread;
    thread.start();
    QElapsedTimer wait;
    wait.start();
    // Waits up to 5 s for the thread's socket, pumping events, then goes on either way.
    while (!thread.isListening() && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    thread.beginTransfer(Peer);
    QByteArray file;
    bool done = false;
    const qint64 drops0 = receiveQueueDrops();
    const int leftOut = DownloadPack::leftOutOfFirstPass(size);
    QElapsedTimer clock;
    QObject::connect(&thread, &UDPThread::recvData, [&](const QByteArray &str, bool complete) {
        if (complete) {
            file = str;
            done = true;
            return;
        }
        if (out.passes == 0) {
            out.firstPassMs = clock.nsecsElapsed() / 1e6;
            // The 25 MB pack has 3572 chunks, of which indices 37, 137, ..., 3537 (36 chunks) are
            // skipped on purpose; if the first list names 40, this records 4 lost.
            out.firstPassLost = listedChunks(str) - leftOut;
            out.firstPassDrops = receiveQueueDrops() - drops0;
        }
        ++out.passes;
        ask(control, "resend " + QByteArray::number(size) + ' ' + str);
    });
    clock.start();
    ask(control, "send " + QByteArray::number(size) + " 1");
    while (!done && clock.elapsed() < 120000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Replies on the control socket are read and thrown away so they do not pile up in its
        // queue.
        while (control.hasPendingDatagrams())
            control.receiveDatagram();
    }
    out.ms = clock.nsecsElapsed() / 1e6;
    out.drops = receiveQueueDrops() - drops0;
    out.bytesRight = done && file == expected;
    // The thread is stopped and joined before returning, since floorLoop binds the same
    // UDPThread::port next.
    thread.quitThread();
    thread.wait();
    return out;
}

// The floor: a bare socket on the thread's port with its receive buffer, storing each chunk by
// index and, after UDPThread::silenceMsecs of silence, asking for the missing ones; main divides
// the client's time by this one.
Outcome floorLoop(QUdpSocket &control, int size, const QByteArray &expected)
{
    Outcome out;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    int buffer = UDPThread::receiveBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof(buffer));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(UDPThread::port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof(local));

    const int count = DownloadPack::chunkCount(size);
    std::vector<QByteArray> chunks(static_cast<size_t>(count));
    int held = 0;
    QByteArray datagram(65536, '\0');
    const quint32 peer = Peer.toIPv4Address();
    const qint64 drops0 = receiveQueueDrops();
    const int leftOut = DownloadPack::leftOutOfFirstPass(size);
    QElapsedTimer clock;
    clock.start();
    ask(control, "send " + QByteArray::number(size) + " 1");
    while (clock.elapsed() < 120000) {
        pollfd ready{fd, POLLIN, 0};
        // A timeout is one silent pass: with every chunk held the download is over; with none held
        // the sender has not started, so it keeps waiting; otherwise the missing indices go back
        // in a resend.
        if (::poll(&ready, 1, UDPThread::silenceMsecs) <= 0) {
            if (held == count)
                break;
            if (held == 0)
                continue;
            QByteArray missing;
            for (int i = 0; i < count; ++i) {
                if (chunks[size_t(i)].isNull())
                    missing += (missing.isEmpty() ? "" : ",") + QByteArray::number(i);
            }
            if (out.passes == 0) {
                out.firstPassMs = clock.nsecsElapsed() / 1e6;
                out.firstPassLost = listedChunks(missing) - leftOut;
                out.firstPassDrops = receiveQueueDrops() - drops0;
            }
            ++out.passes;
            ask(control, "resend " + QByteArray::number(size) + ' ' + missing);
            continue;
        }
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t n = ::recvfrom(fd, datagram.data(), size_t(datagram.size()), 0,
                                     reinterpret_cast<sockaddr *>(&from), &fromLength);
        // Datagrams shorter than the 8-byte header or from any host but the peer are skipped.
        if (n < 8 || ntohl(from.sin_addr.s_addr) != peer)
            continue;
        const auto *p = reinterpret_cast<const uchar *>(datagram.constData());
        // Only the index at bytes 4 to 7 is read; the count is already known from the size.
        const int index = int(qFromLittleEndian<quint32>(p + 4));
        // Out-of-range indices and chunks already held, which a resend can repeat, are dropped, so
        // held counts distinct chunks.
        if (index < 0 || index >= count || !chunks[size_t(index)].isNull())
            continue;
        chunks[size_t(index)] = datagram.mid(8, int(n) - 8);
        ++held;
    }
    out.ms = clock.nsecsElapsed() / 1e6;
    out.drops = receiveQueueDrops() - drops0;
    ::close(fd);
    QByteArray file;
    file.reserve(size);
    for (const QByteArray &c : chunks)
        file += c;
    // A run that hit the 120 s limit with gaps fails here.
    out.bytesRight = held == count && file == expected;
    while (control.hasPendingDatagrams())
        control.receiveDatagram();
    return out;
}

// Sorts a copy; an even count averages the middle two, so {1, 3, 5, 7} gives 4.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

} // namespace

int main(int argc, char *argv[])
{
    NetnsGuard::require();
    QCoreApplication app(argc, argv);
    // The download thread's per-chunk lines are formatted as usual but not
    // printed.
    qInstallMessageHandler(quiet);
    const int reps = 5;
    // Decimal megabytes: 25 000 000 and 50 000 000 bytes, printed as 25 and 50.
    const int sizes[2] = {25 * 1000 * 1000, 50 * 1000 * 1000};
    // Each pack is built once and reused as the expected bytes in every rep.
    const QByteArray packs[2] = {DownloadPack::bytes(sizes[0]), DownloadPack::bytes(sizes[1])};

    QUdpSocket control;
    // Bound to the client's own address with any free port; both download functions send their
    // requests through it.
    control.bind(QHostAddress(QStringLiteral("192.0.2.1")), 0);

    std::vector<double> ratio[2], productMs[2], floorMs[2], growth;
    bool allRight = true;
    for (int rep = 0; rep < reps; ++rep) {
        double repProduct[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const Outcome p = product(control, sizes[k], packs[k]);
            const Outcome f = floorLoop(control, sizes[k], packs[k]);
            std::printf("rep %d, %d MB: client %.1f ms (%d retry passes, first pass %.1f ms, lost %d, "
                        "kernel drops %lld first pass / %lld all, bytes %s), floor %.1f ms (%d retry passes, "
                        "first pass %.1f ms, lost %d, kernel drops %lld / %lld, bytes %s), ratio %.2f\n",
                        rep + 1, sizes[k] / 1000000, p.ms, p.passes, p.firstPassMs, p.firstPassLost,
                        static_cast<long long>(p.firstPassDrops), static_cast<long long>(p.drops),
                        p.bytesRight ? "right" : "WRONG", f.ms, f.passes, f.firstPassMs, f.firstPassLost,
                        static_cast<long long>(f.firstPassDrops), static_cast<long long>(f.drops),
                        f.bytesRight ? "right" : "WRONG", p.ms / f.ms);
            std::fflush(stdout);
            allRight = allRight && p.bytesRight && f.bytesRight;
            ratio[k].push_back(p.ms / f.ms);
            productMs[k].push_back(p.ms);
            floorMs[k].push_back(f.ms);
            repProduct[k] = p.ms;
        }
        // The client's time at 50 MB over its time at 25 MB in the same rep; linear scaling gives
        // about 2.
        growth.push_back(repProduct[1] / repProduct[0]);
    }
    ask(control, "quit");
    for (int k = 0; k < 2; ++k)
        std::printf("median of %d, %d MB: client %.1f ms, floor %.1f ms, ratio %.2f\n", reps,
                    sizes[k] / 1000000, median(productMs[k]), median(floorMs[k]), median(ratio[k]));
    if (!allRight)
        std::printf("download-bench: bytes differ\n");
    // The summary line takes the median ratio at 50 MB only, with the median growth.
    std::printf("download-bench: ratio=%.2f growth_2x=%.2f\n", median(ratio[1]), median(growth));
    // Any run with wrong bytes, client or floor, makes the exit status 1.
    return allRight ? 0 : 1;
}
