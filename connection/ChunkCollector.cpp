#include "ChunkCollector.h"

#include <cstring>
#include <utility>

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
    held_ = 0;
    rivalCount_ = 0;
    rivalSeen_ = 0;
    isHeld_.clear();
    file_.clear();
    stride_ = 0;
    apart_.clear();
}

void ChunkCollector::store(int index, const char *payload, int size)
{
    const bool last = index == expected_ - 1;
    if (stride_ == 0 && !last && size > 0)
        stride_ = size;
    const bool fits = stride_ > 0 && (last ? size <= stride_ : size == stride_);
    if (fits) {
        const qint64 offset = qint64(index) * stride_;
        const qint64 end = offset + size;
        const qint64 room = qMax(qint64(layoutSlack) * (bytesHeld_ + size), layoutFloorBytes);
        if (end <= room && end <= maxBytes) {
            // Chunks of one burst arrive mostly in order: the file grows at
            // its end, each time to all the room the chunks held allow (at
            // most the whole file), so that it is moved only a few times.
            if (end > file_.capacity())
                file_.reserve(int(qMin(room, qint64(expected_) * stride_)));
            if (end > file_.size())
                file_.resize(int(end));
            if (size > 0)
                memcpy(file_.data() + offset, payload, size_t(size));
            return;
        }
    }
    apart_.insert(index, QByteArray(payload, size));
}

QByteArray ChunkCollector::payloadOf(int index) const
{
    const auto it = apart_.constFind(index);
    if (it != apart_.cend())
        return *it;
    const qint64 offset = qint64(index) * stride_;
    const qint64 size = index == expected_ - 1 ? file_.size() - offset : stride_;
    return QByteArray::fromRawData(file_.constData() + offset, int(size));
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
        isHeld_.assign(size_t(count), false);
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
        if (rivalSeen_ <= held_)
            return std::nullopt;
        clearChunks();
        expected_ = count;
        isHeld_.assign(size_t(count), false);
    } else {
        rivalSeen_ = 0;
    }
    // An index with its top bit set reads as 0 but names no chunk of ours.
    const quint32 rawIndex = quint32(quint8(datagram.at(4))) | quint32(quint8(datagram.at(5))) << 8 |
                             quint32(quint8(datagram.at(6))) << 16 | quint32(quint8(datagram.at(7))) << 24;
    const int index = rawIndex > 0x7fffffffu ? count : int(rawIndex);
    const qint64 payloadSize = datagram.size() - headerSize;
    if (index < count && !isHeld_[size_t(index)] && bytesHeld_ + payloadSize <= maxBytes) {
        // Copied: the datagram's bytes may be the receive batch's.
        store(index, datagram.constData() + headerSize, int(payloadSize));
        bytesHeld_ += payloadSize;
        isHeld_[size_t(index)] = true;
        ++held_;
    }
    return Step{count, index, held_, float(held_) / float(expected_)};
}

std::optional<ChunkCollector::Handover> ChunkCollector::silence()
{
    if (!outstanding_ || expected_ == 0)
        return std::nullopt;
    Handover out;
    if (held_ == expected_) {
        if (apart_.isEmpty()) {
            // Every payload is in place: the file needs no putting together.
            out.data = std::move(file_);
            file_ = QByteArray();
            out.data.squeeze();
        } else {
            out.data.reserve(int(bytesHeld_));
            for (int i = 0; i < expected_; ++i)
                out.data.append(payloadOf(i));
        }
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
    for (int i = 0; i < expected_; ++i) {
        if (isHeld_[size_t(i)])
            continue;
        if (!list.isEmpty())
            list.append(',');
        list.append(QByteArray::number(i));
    }
    out.data = list;
    return out;
}
