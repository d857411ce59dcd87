/*
 * Parses arbitrary bytes as one TFTP datagram and, by the parsed opcode, hands its fields back to
 * the matching builder, so parsing and building both run on the same unchecked values.
 */
#include "FuzzSupport.h"
#include "TftpPacket.h"

// One received TFTP datagram; a packet that parses is built again from its
// fields.
KOVA_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const TftpPacket p = TftpPacket::parse(fuzz::bytes(data, size));
    switch (p.opcode) {
    case TftpPacket::Data:
        TftpPacket::data(p.block, p.payload);
        break;
    case TftpPacket::Ack:
        TftpPacket::ack(p.block);
        break;
    case TftpPacket::Error:
        TftpPacket::errorText(p.errorCode);
        break;
    case TftpPacket::Oack:
        TftpPacket::oack(p.options);
        break;
    case TftpPacket::Rrq:
    case TftpPacket::Wrq:
        // The parsed block size can hold any value from the input, so it goes through
        // clampBlockSize before the request is built again.
        TftpPacket::request(p.opcode, p.fileName, TftpPacket::clampBlockSize(p.options.blockSize));
        break;
    default:
        break;
    }
    return 0;
}
