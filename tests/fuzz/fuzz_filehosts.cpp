#include "FileHosts.h"
#include "FuzzSupport.h"

// Datagrams of the host socket as the file hosts take them. The input is a
// run of datagrams, each preceded by a 16-bit little-endian length whose top
// two bits pick the sender of three, or (both set) the first sender once the
// discovery window has passed. After each datagram every host listed so far
// is asked for its tree, so that tree answers from it are read.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString senders[] = {QStringLiteral("192.0.2.2"), QStringLiteral("192.0.2.3"),
                                      QStringLiteral("192.0.2.4"), QStringLiteral("192.0.2.2")};
    static constexpr qint64 pastWindow = FileHosts::discoveryWindowMsecs + 1;
    // The first sender's encoder is the project's, so that its hosts keep
    // their place and are asked first.
    struct Encoders : FileHostEncoders {
        bool isProjectEncoder(const QString &encoder) const override
        {
            return encoder == QLatin1String("192.0.2.2");
        }
    } encoders;
    qint64 now = 0;
    FileHosts hosts(encoders, [&now] { return now; });
    hosts.discoveryRequested();
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t field = size_t(data[at]) | (size_t(data[at + 1]) << 8);
        at += 2;
        const size_t take = qMin(field & 0x3fff, size - at);
        if ((field >> 14) == 3)
            now += pastWindow;
        hosts.handle(senders[field >> 14], fuzz::bytes(data + at, take));
        at += take;
        for (const host_data &host : hosts.hosts())
            hosts.treeRequestTo(host.dev_venc);
    }
    for (const host_data &host : hosts.hosts()) {
        hosts.folder(host.dev_venc, QStringLiteral("0"));
        for (const host_file_data &node : host.tree)
            hosts.folder(host.dev_venc, node.id);
    }
    return 0;
}
