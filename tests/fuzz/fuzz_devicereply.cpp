/*
 * Feeds each input as one reply to DeviceReplyParser::parse, then passes the parsed object to the
 * apply or append function that its kind selects, against lists that start empty. A reply of kind
 * Ignored is parsed and then dropped.
 */
#include "DeviceLists.h"
#include "DeviceReplyParser.h"
#include "FuzzSupport.h"

// Device server replies, sorted and applied to the device lists as the
// client applies them.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Fresh lists for each input, so nothing one input appends is seen by the next.
    DeviceLists lists;
    const DeviceReplyParser::Reply r = DeviceReplyParser::parse(fuzz::bytes(data, size));
    switch (r.kind) {
    case DeviceReplyParser::Kind::Connect:
        DeviceReplyParser::applyConnect(r.object, lists);
        break;
    case DeviceReplyParser::Kind::AudioState:
        DeviceReplyParser::applyAudioState(r.object, lists);
        break;
    case DeviceReplyParser::Kind::SwitchState:
        DeviceReplyParser::applySwitchState(r.object, lists);
        break;
    case DeviceReplyParser::Kind::Monitors:
        DeviceReplyParser::appendMonitors(r.object, lists);
        break;
    case DeviceReplyParser::Kind::AddressList:
        DeviceReplyParser::appendAddresses(r.object, lists);
        break;
    case DeviceReplyParser::Kind::Ignored:
        break;
    }
    return 0;
}
