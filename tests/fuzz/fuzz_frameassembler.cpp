#include "FrameAssembler.h"
#include "FuzzSupport.h"
#include "JpegDecoder.h"

#include <QImage>

// A preview stream: the input is a run of chunk datagrams, each preceded by
// a 16-bit little-endian length. Every frame the assembler completes goes
// through the receivers' JPEG decode at full and at reduced size.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JpegDecoder decoder;
    // Kept from one input to the next, as a receiver keeps its pictures.
    static QImage full;
    static QImage reduced;
    QByteArray buffer;
    int seq = -1;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t n = size_t(data[at]) | (size_t(data[at + 1]) << 8);
        at += 2;
        const size_t take = qMin(n, size - at);
        const FrameAssembler::Step step =
            FrameAssembler::feed(reinterpret_cast<const char *>(data + at), qint64(take), buffer, seq);
        at += take;
        if (step.outcome == FrameAssembler::Outcome::Complete) {
            decoder.decode(step.frame, QSize(), &full);
            decoder.decode(step.frame, QSize(160, 90), &reduced);
        }
    }
    return 0;
}
