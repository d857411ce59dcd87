#include "ChunkCollector.h"
#include "FuzzSupport.h"

#include <QHostAddress>

// A download burst: the input is a run of chunk datagrams, each preceded by
// a 16-bit little-endian length; a zero length marks a silence (the burst
// ends and the collector hands over).
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QHostAddress node(QStringLiteral("192.0.2.2"));
    ChunkCollector collector;
    collector.begin(node);
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t n = size_t(data[at]) | (size_t(data[at + 1]) << 8);
        at += 2;
        if (n == 0) {
            collector.silence();
            continue;
        }
        const size_t take = qMin(n, size - at);
        collector.take(fuzz::bytes(data + at, take), node);
        at += take;
    }
    collector.silence();
    return 0;
}
