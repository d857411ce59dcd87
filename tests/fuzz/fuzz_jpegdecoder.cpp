#include "FrameAssembler.h"
#include "FuzzSupport.h"
#include "JpegDecoder.h"

#include <QImage>

// One preview frame straight into the JPEG decode: the receivers' decoder
// at full and reduced size, and the assembler's own decode.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static JpegDecoder decoder;
    const QByteArray frame = fuzz::bytes(data, size);
    QImage picture;
    decoder.headerSize(frame);
    decoder.decode(frame, QSize(), &picture);
    decoder.decode(frame, QSize(100, 0), &picture);
    FrameAssembler::decodeJpeg(frame);
    return 0;
}
