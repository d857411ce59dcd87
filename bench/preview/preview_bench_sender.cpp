// The encoders' side of the preview benchmark: plays N encoders, each
// multicasting chunked JPEG frames at F frames per second to its own group.
// It runs in the peer namespace and is driven by the benchmark client over a
// small control exchange on UDP:
//   "prepare <n> <fps> <seconds> <width> <height> <port>"  ->  "prepared <bytes per frame> <chunks per
//   frame>" "go"                                                   ->  "done <frames sent per stream...>"
//   "quit"
#include "BenchControl.h"
#include "BenchPictures.h"
#include "FakeEncoder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QUdpSocket>

#include <cstdio>
#include <memory>
#include <vector>

using BenchControl::argValue;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString source = argValue(args, QStringLiteral("--source"), QStringLiteral("192.0.2.2"));
    const quint16 controlPort =
        quint16(argValue(args, QStringLiteral("--control-port"), QStringLiteral("7100")).toInt());
    const QString ready = argValue(args, QStringLiteral("--ready"), QString());

    QUdpSocket control;
    if (!BenchControl::open(control, QHostAddress(source), controlPort, ready)) {
        std::fprintf(stderr, "sender: cannot bind the control port\n");
        return 1;
    }

    std::vector<std::unique_ptr<FakeEncoder>> encoders;
    std::vector<QList<QByteArray>> frames;
    int fps = 25;
    int seconds = 10;

    return BenchControl::serve(control, [&](const QList<QByteArray> &words) {
        const QByteArray verb = words.value(0);
        if (verb == "prepare" && words.size() >= 7) {
            const int n = words.at(1).toInt();
            fps = qMax(1, words.at(2).toInt());
            seconds = qMax(1, words.at(3).toInt());
            const QSize size(words.at(4).toInt(), words.at(5).toInt());
            const quint16 port = quint16(words.at(6).toInt());
            encoders.clear();
            frames.clear();
            qint64 bytes = 0, chunks = 0;
            for (int k = 0; k < n; ++k) {
                encoders.emplace_back(new FakeEncoder(source, BenchPictures::groupOf(k), port));
                encoders.back()->open();
                // A handful of distinct pictures, reused across streams.
                if (k < BenchPictures::Variants) {
                    const QByteArray jpeg = BenchPictures::jpeg(size, k);
                    frames.push_back(FakeEncoder::chunks(jpeg));
                } else {
                    frames.push_back(frames[size_t(k % BenchPictures::Variants)]);
                }
                for (const QByteArray &c : frames.back())
                    bytes += c.size() - 8;
                chunks += frames.back().size();
            }
            return "prepared " + QByteArray::number(n ? bytes / n : 0) + ' ' +
                   QByteArray::number(n ? double(chunks) / n : 0.0, 'f', 1);
        }
        if (verb != "go")
            return QByteArray();
        const int n = int(encoders.size());
        std::vector<int> sent(size_t(n), 0);
        const qint64 periodNs = 1000000000LL / fps;
        const int total = fps * seconds;
        QElapsedTimer clock;
        clock.start();
        // The streams are spread over the frame period, as independent
        // encoders would be.
        for (int f = 0; f < total; ++f) {
            for (int k = 0; k < n; ++k) {
                const qint64 due = f * periodNs + periodNs * k / qMax(1, n);
                const qint64 wait = due - clock.nsecsElapsed();
                if (wait > 0)
                    QThread::usleep(quint64(wait / 1000));
                bool whole = true;
                for (const QByteArray &c : frames[size_t(k)]) {
                    int tries = 0;
                    while (!encoders[size_t(k)]->sendDatagram(c) && ++tries < 1000)
                        QThread::usleep(50);
                    whole = whole && tries < 1000;
                }
                if (whole)
                    ++sent[size_t(k)];
            }
        }
        QByteArray reply = "done";
        for (int s : sent)
            reply += ' ' + QByteArray::number(s);
        return reply;
    });
}
