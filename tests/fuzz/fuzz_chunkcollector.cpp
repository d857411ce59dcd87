#include "ChunkCollector.h"
#include "FuzzSupport.h"

#include <QCryptographicHash>
#include <QHostAddress>

// A download burst. Byte 0 holds flags: bit 0, the transfer announces the
// file's MD5, that of the payloads of the node's chunks before the first
// silence in input order (so chunks that come in order, unforged, make the
// file announced); bit 1, the announced MD5 is of other bytes. The rest is a
// run of chunk datagrams, each preceded by a 16-bit little-endian length
// whose top bit marks a datagram from another address than the node's; a
// zero length marks a silence (the burst ends and the collector hands over).
KOVA_FUZZ_INIT

namespace
{

struct Datagram {
    size_t at = 0;
    size_t size = 0;
    bool forged = false;
    bool silence = false;
};

// The datagram at `at`, and where the next one starts; false at the end.
bool next(const uint8_t *data, size_t size, size_t &at, Datagram &d)
{
    if (at + 2 > size)
        return false;
    const size_t field = size_t(data[at]) | (size_t(data[at + 1]) << 8);
    at += 2;
    d.forged = (field & 0x8000) != 0;
    d.silence = field == 0;
    d.at = at;
    d.size = qMin(field & 0x7fff, size - at);
    at += d.size;
    return true;
}

QByteArray announced(const uint8_t *data, size_t size, bool other)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    size_t at = 1;
    Datagram d;
    while (next(data, size, at, d) && !d.silence) {
        if (!d.forged && d.size > size_t(ChunkCollector::headerSize))
            md5.addData(reinterpret_cast<const char *>(data + d.at + ChunkCollector::headerSize),
                        int(d.size) - ChunkCollector::headerSize);
    }
    if (other)
        md5.addData("x", 1);
    return md5.result().toHex();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QHostAddress node(QStringLiteral("192.0.2.2"));
    static const QHostAddress forger(QStringLiteral("192.0.2.66"));
    if (size < 1)
        return 0;
    ChunkCollector collector;
    collector.begin(node, (data[0] & 1) ? announced(data, size, (data[0] & 2) != 0) : QByteArray());
    size_t at = 1;
    Datagram d;
    // Each silence lists the gaps of a count of up to 65,536; a few of them
    // reach every hand-over (gaps, repeat, refusal, file) without making one
    // input cost as much as hundreds.
    int silences = 0;
    while (next(data, size, at, d)) {
        if (d.silence) {
            if (++silences > 3)
                break;
            collector.silence();
        } else {
            collector.take(fuzz::bytes(data + d.at, d.size), d.forged ? forger : node);
        }
    }
    collector.silence();
    return 0;
}
