#include "FuzzSupport.h"
#include "WallFixture.h"

// Brace replies and notifications of the command port through the reply
// dispatcher, with the follow-up requests going to a recorder. Byte 0 picks
// the sender (a panel node, the client itself, the server); the rest is the
// datagram.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static WallFixture f;
    if (size < 1)
        return 0;
    static const QHostAddress senders[] = {QHostAddress(QStringLiteral("192.0.2.2")),
                                           QHostAddress(QStringLiteral("192.0.2.1")),
                                           QHostAddress(QStringLiteral("192.0.2.9"))};
    f.context.serverIp = (data[0] & 4) ? QStringLiteral("192.0.2.9") : QString();
    f.dispatcher.dispatch(fuzz::bytes(data + 1, size - 1), senders[data[0] % 3]);
    f.recorder.clear();
    f.emitted.clear();
    return 0;
}
