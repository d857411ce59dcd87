#include "FuzzSupport.h"
#include "JpegDecoder.h"

#include <QImage>

// One preview frame straight into the receivers' JPEG decode (which reads
// the header first), at full and at reduced size. Like a receiver, the target keeps its pictures from one
// frame to the next, so that a frame of the same size reuses their pixels.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JpegDecoder decoder;
    static QImage full;
    static QImage reduced;
    const QByteArray frame = fuzz::bytes(data, size);
    decoder.decode(frame, QSize(), &full);
    decoder.decode(frame, QSize(100, 0), &reduced);
    return 0;
}
