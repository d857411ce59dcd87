#include "ChunkCollector.h"

void ChunkCollector::begin(const QHostAddress &node)
{
    clearChunks();
    node_ = node;
    outstanding_ = true;
}

void ChunkCollector::cancel()
{
    clearChunks();
    node_.clear();
    outstanding_ = false;
}

void ChunkCollector::clearChunks()
{
    expected_ = 0;
    bytesHeld_ = 0;
    rivalCount_ = 0;
    rivalSeen_ = 0;
    chunks_.clear();
}

int ChunkCollector::readField(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i) {
        value <<= 8;
        if (offset + i < bytes.size())
            value |= quint8(bytes.at(offset + i));
    }
    return value > 0x7fffffffu ? 0 : int(value);
}

std::optional<ChunkCollector::Step> ChunkCollector::take(const QByteArray &datagram, const QHostAddress &from)
{
    if (!outstanding_ || datagram.size() < headerSize)
        return std::nullopt;
    if (!node_.isEqual(from, QHostAddress::ConvertV4MappedToIPv4))
        return std::nullopt;
    const int count = readField(datagram, 0);
    if (count <= 0 || count > maxChunks)
        return std::nullopt;
    if (expected_ == 0) {
        expected_ = count;
    } else if (count != expected_) {
        // A count that more chunks in a row contradict than the transfer
        // holds was not the node's (a forged or stray first chunk): the
        // transfer starts again with the count of the chunks that follow.
        if (count == rivalCount_)
            ++rivalSeen_;
        else {
            rivalCount_ = count;
            rivalSeen_ = 1;
        }
        if (rivalSeen_ <= chunks_.size())
            return std::nullopt;
        clearChunks();
        expected_ = count;
    } else {
        rivalSeen_ = 0;
    }
    // An index with its top bit set reads as 0 but names no chunk of ours.
    const quint32 rawIndex = quint32(quint8(datagram.at(4))) | quint32(quint8(datagram.at(5))) << 8 |
                             quint32(quint8(datagram.at(6))) << 16 | quint32(quint8(datagram.at(7))) << 24;
    const int index = rawIndex > 0x7fffffffu ? count : int(rawIndex);
    const qint64 payloadSize = datagram.size() - headerSize;
    if (index < count && !chunks_.contains(index) && bytesHeld_ + payloadSize <= maxBytes) {
        bytesHeld_ += payloadSize;
        chunks_.insert(index, datagram.mid(headerSize));
    }
    const int held = int(chunks_.size());
    return Step{count, index, held, float(held) / float(expected_)};
}

std::optional<ChunkCollector::Handover> ChunkCollector::silence()
{
    if (!outstanding_ || expected_ == 0)
        return std::nullopt;
    Handover out;
    if (chunks_.size() == expected_) {
        out.data.reserve(int(bytesHeld_));
        for (const QByteArray &p : qAsConst(chunks_))
            out.data.append(p);
        out.complete = true;
        // The file is handed over; the transfer is over, so a chunk that
        // still arrives cannot start a second, partial "file".
        const int count = expected_;
        cancel();
        expected_ = count;
        return out;
    }
    // The gaps between the chunks held, in ascending order.
    QByteArray list;
    auto appendRange = [&list](int from, int to) {
        for (int i = from; i < to; ++i) {
            if (!list.isEmpty())
                list.append(',');
            list.append(QByteArray::number(i));
        }
    };
    int next = 0;
    for (auto it = chunks_.cbegin(); it != chunks_.cend(); ++it) {
        appendRange(next, it.key());
        next = it.key() + 1;
    }
    appendRange(next, expected_);
    out.data = list;
    return out;
}
