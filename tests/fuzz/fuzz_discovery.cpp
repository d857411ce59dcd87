#include "FuzzSupport.h"
#include "NodeContext.h"
#include "NodeDiscovery.h"

// Answers to the node discovery, parsed and recorded as the login records
// them: one larger than an answer can be is dropped unread, as the login
// drops it.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(NodeDiscovery::maxAnswerBytes))
        return 0;
    NodeContext context;
    int stage = 0;
    QString md5 = QStringLiteral("ours");
    const DiscoveryAnswer answer = DiscoveryAnswer::parse(fuzz::bytes(data, size));
    answer.canServeDownloads();
    NodeDiscovery::take(answer, QStringLiteral("192.0.2.2"), {&context, stage, md5}, true);
    NodeDiscovery::take(answer, QStringLiteral("192.0.2.2"), {&context, stage, md5}, true);
    return 0;
}
