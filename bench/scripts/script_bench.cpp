// Switches off every crosspoint of a 16 x 16 matrix (256 scripts, one
// datagram each) through the script runner and the matrix's lane, and
// measures how long the GUI thread's event loop is kept from running: the
// longest call, and the longest gap between ticks of a 1 ms timer until the
// queue has drained. Datagrams go to a sink that counts them: no socket.
#include "ControlLanes.h"
#include "DatagramSink.h"
#include "InlineCommands.h"
#include "NodeWire.h"
#include "ScriptRunner.h"
#include "ScriptTcpLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace
{
class CountingSink : public DatagramSink
{
public:
    qint64 writeDatagram(UdpChannel, const QByteArray &data, const QHostAddress &, quint16) override
    {
        ++count;
        return data.size();
    }
    int count = 0;
};

// The bench's scripts hold no Inline command.
class NoInlineCommands : public InlineCommands
{
public:
    void run(const QByteArray &) override {}
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CountingSink sink;
    NodeWire wire;
    wire.setSink(&sink);
    ControlLanes lanes;
    ScriptTcpLink tcp;
    NoInlineCommands inlineCommands;
    ScriptRunner runner(wire, lanes, tcp, inlineCommands);

    // The machine's own stalls: the same ticker with nothing else to do.
    qint64 idleGapUs = 0;
    {
        QElapsedTimer clock;
        qint64 lastTick = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed() / 1000;
            idleGapUs = qMax(idleGapUs, now - lastTick);
            lastTick = now;
        });
        QEventLoop loop;
        QTimer::singleShot(1500, &loop, &QEventLoop::quit);
        clock.start();
        ticker.start(1);
        loop.exec();
    }
    std::printf("idle ticker: longest stall %lld us\n", static_cast<long long>(idleGapUs));

    const int runs = 5;
    qint64 worstCallUs = 0;
    qint64 worstGapUs = 0;
    qint64 drainMs = 0;
    qint64 worstBatchUs = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 gapUs = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed() / 1000;
            gapUs = qMax(gapUs, now - lastTick);
            lastTick = now;
        });
        clock.start();
        ticker.start(1);
        for (int row = 0; row < 16; ++row) {
            for (int col = 0; col < 16; ++col) {
                const qint64 before = clock.nsecsElapsed();
                runner.runMatrix(
                    QStringLiteral("matrix"),
                    QStringLiteral("IP=$Y_IP\r\nIP=0.0.0.0\r\nIPStr=$X_IP\r\nPort=5000\r\nHex=1\r\n"
                                   "Data=81 01 04 %1 %2 FF")
                        .arg(row, 2, 16, QLatin1Char('0'))
                        .arg(col, 2, 16, QLatin1Char('0')),
                    QStringLiteral("192.0.2.50;Out;1;2;3;4"), QStringLiteral("192.0.2.60;In;1;2;3;4"));
                worstCallUs = qMax(worstCallUs, (clock.nsecsElapsed() - before) / 1000);
            }
        }
        // The 256 calls run back to back, as the matrix widget makes them.
        const qint64 batchUs = clock.nsecsElapsed() / 1000;
        worstBatchUs = qMax(worstBatchUs, batchUs);
        lastTick = batchUs;
        QEventLoop loop;
        QObject::connect(&lanes, &ControlLanes::drained, &loop, &QEventLoop::quit);
        if (!lanes.idle())
            loop.exec();
        drainMs = qMax(drainMs, clock.elapsed());
        worstGapUs = qMax(worstGapUs, gapUs);
        std::printf("run %d: 256 calls %lld us, then longest stall %lld us, drained after %lld ms\n", run + 1,
                    static_cast<long long>(batchUs), static_cast<long long>(gapUs),
                    static_cast<long long>(clock.elapsed()));
    }
    const qint64 worstUs = qMax(worstBatchUs, worstGapUs);
    std::printf("script-bench: datagrams=%d longest_call_us=%lld calls_us=%lld longest_drain_stall_us=%lld "
                "drain_ms=%lld idle_stall_us=%lld goal_stall_ms=20 %s\n",
                sink.count, static_cast<long long>(worstCallUs), static_cast<long long>(worstBatchUs),
                static_cast<long long>(worstGapUs), static_cast<long long>(drainMs),
                static_cast<long long>(idleGapUs), worstUs < 20000 ? "ok" : "MISSED");
    return worstUs < 20000 ? 0 : 1;
}
