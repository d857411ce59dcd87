#include "DeviceLists.h"
#include "DeviceReplyParser.h"
#include "DeviceTreeBuilder.h"
#include "FuzzSupport.h"

// Monitor-group and address-book replies of the device server, appended to
// the lists as they come and built into the trees of the tree views. The
// input is a run of replies, each preceded by a 16-bit little-endian length.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DeviceLists lists;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t n = size_t(data[at]) | (size_t(data[at + 1]) << 8);
        at += 2;
        const size_t take = qMin(n, size - at);
        const DeviceReplyParser::Reply r = DeviceReplyParser::parse(fuzz::bytes(data + at, take));
        at += take;
        if (r.kind == DeviceReplyParser::Kind::Monitors)
            DeviceReplyParser::appendMonitors(r.object, lists);
        else if (r.kind == DeviceReplyParser::Kind::AddressList)
            DeviceReplyParser::appendAddresses(r.object, lists);
    }
    DeviceTreeBuilder::monitorTree(lists.monitors);
    DeviceTreeBuilder::addressTree(lists.addresses);
    return 0;
}
