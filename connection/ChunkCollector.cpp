#include "ChunkCollector.h"

#include <QCryptographicHash>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

void ChunkCollector::begin(const QHostAddress &node, const QByteArray &digest)
{
    clearChunks();
    node_ = node;
    digest_ = digest.trimmed().toLower();
    outstanding_ = true;
}

void ChunkCollector::cancel()
{
    clearChunks();
    node_.clear();
    digest_.clear();
    outstanding_ = false;
}

void ChunkCollector::clearChunks()
{
    sets_.clear();
    handedCount_ = 0;
    askedCount_ = 0;
    firstCount_ = 0;
    disagreed_ = false;
    refusedHeld_ = -1;
    refusedAsked_ = false;
}

int ChunkCollector::expected() const
{
    const Set *set = leading();
    return set ? set->count : handedCount_;
}

int ChunkCollector::held() const
{
    const Set *set = leading();
    return set ? set->held : 0;
}

void ChunkCollector::Set::store(int index, const char *payload, int size)
{
    const bool last = index == count - 1;
    if (stride == 0 && !last && size > 0)
        stride = size;
    const bool fits = stride > 0 && (last ? size <= stride : size == stride);
    if (fits) {
        const qint64 offset = qint64(index) * stride;
        const qint64 end = offset + size;
        const qint64 room = qMax(qint64(layoutSlack) * (bytesHeld + size), layoutFloorBytes);
        if (end <= room && end <= maxBytes) {
            // Chunks of one burst arrive mostly in order: the file grows at
            // its end, each time to all the room the chunks held allow (at
            // most the whole file), so that it is moved only a few times.
            if (end > file.capacity())
                file.reserve(int(qMin(room, qint64(count) * stride)));
            if (end > file.size())
                file.resize(int(end));
            if (size > 0)
                memcpy(file.data() + offset, payload, size_t(size));
            return;
        }
    }
    apart.insert(index, QByteArray(payload, size));
}

QByteArray ChunkCollector::Set::payloadOf(int index) const
{
    const auto it = apart.constFind(index);
    if (it != apart.cend())
        return *it;
    const qint64 offset = qint64(index) * stride;
    const qint64 size = index == count - 1 ? file.size() - offset : stride;
    return QByteArray::fromRawData(file.constData() + offset, int(size));
}

QByteArray ChunkCollector::Set::joined()
{
    if (apart.isEmpty()) {
        // Every payload is in place: the file needs no putting together.
        QByteArray out = std::move(file);
        file = QByteArray();
        out.squeeze();
        return out;
    }
    QByteArray out;
    out.reserve(int(bytesHeld));
    for (int i = 0; i < count; ++i)
        out.append(payloadOf(i));
    return out;
}

QByteArray ChunkCollector::Set::digest() const
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (int i = 0; i < count; ++i)
        md5.addData(payloadOf(i));
    return md5.result().toHex();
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

qint64 ChunkCollector::bytesHeld() const
{
    qint64 sum = 0;
    for (const Set &set : sets_)
        sum += set.bytesHeld;
    return sum;
}

void ChunkCollector::drop(const Set *set)
{
    sets_.erase(sets_.begin() + (set - sets_.data()));
}

ChunkCollector::Set &ChunkCollector::setOf(int count)
{
    for (Set &set : sets_) {
        if (set.count == count)
            return set;
    }
    if (int(sets_.size()) >= maxSets) {
        // A set of the node's own chunks soon holds more bytes than forged
        // ones, which cost the forger nothing when they are empty: the one
        // dropped holds the fewest bytes, then the fewest chunks, and of
        // those it is the newest, so that a flood of ever new counts takes
        // the place of its own last set only. The set the next silence
        // reports and the one whose gaps were asked for are kept: the
        // node's answer to that request would find nothing to complete.
        const Set *lead = leading();
        auto poorer = [](const Set &a, const Set &b) {
            if (a.bytesHeld != b.bytesHeld)
                return a.bytesHeld < b.bytesHeld;
            return a.held != b.held ? a.held < b.held : a.made > b.made;
        };
        auto poorest = sets_.end();
        for (auto it = sets_.begin(); it != sets_.end(); ++it) {
            if (&*it == lead || it->whole || (askedCount_ != 0 && it->count == askedCount_))
                continue;
            if (poorest == sets_.end() || poorer(*it, *poorest))
                poorest = it;
        }
        if (poorest != sets_.end())
            sets_.erase(poorest);
    }
    Set set;
    set.count = count;
    set.made = ++made_;
    set.isHeld.assign(size_t(count), false);
    sets_.push_back(std::move(set));
    return sets_.back();
}

bool ChunkCollector::makeRoom(const Set *target, qint64 size)
{
    while (bytesHeld() + size > maxBytes) {
        const auto richest = std::max_element(sets_.begin(), sets_.end(), [](const Set &a, const Set &b) {
            if (a.whole != b.whole)
                return a.whole;
            return a.bytesHeld < b.bytesHeld;
        });
        if (richest == sets_.end() || &*richest == target || richest->whole)
            return false;
        sets_.erase(richest);
    }
    return true;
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
    // An index with its top bit set reads as 0 but names no chunk of ours.
    const quint32 rawIndex = quint32(quint8(datagram.at(4))) | quint32(quint8(datagram.at(5))) << 8 |
                             quint32(quint8(datagram.at(6))) << 16 | quint32(quint8(datagram.at(7))) << 24;
    const int index = rawIndex > 0x7fffffffu ? count : int(rawIndex);
    const qint64 payloadSize = datagram.size() - headerSize;

    const char *payload = datagram.constData() + headerSize;
    if (firstCount_ == 0)
        firstCount_ = count;
    else if (count != firstCount_)
        disagreed_ = true;

    const Set *whole = leading();
    if (whole && whole->whole) {
        // The file is in: later chunks only count as steps of the burst.
        // Without a digest, a copy that differs from a chunk held shows
        // that one of the two is forged: the silence refuses the file.
        const bool own = whole->count == count;
        if (own && digest_.isEmpty() && !disagreed_ && index < count &&
            differs(*whole, index, payload, int(payloadSize)))
            disagreed_ = true;
        return Step{count, index, own ? whole->held : 0, own ? 1.0f : 0.0f};
    }
    setOf(count);
    // Sets may be dropped below to make room: the set is looked up again.
    auto find = [this, count] {
        return &*std::find_if(sets_.begin(), sets_.end(), [count](const Set &s) { return s.count == count; });
    };
    if (index < count && find()->isHeld[size_t(index)]) {
        // With a digest the bytes decide; without one, two different
        // copies leave no way to tell which is the node's.
        if (digest_.isEmpty() && !disagreed_ && differs(*find(), index, payload, int(payloadSize)))
            disagreed_ = true;
    } else if (index < count && makeRoom(find(), payloadSize)) {
        Set &set = *find();
        // Copied: the datagram's bytes may be the receive batch's.
        set.store(index, payload, int(payloadSize));
        set.bytesHeld += payloadSize;
        set.isHeld[size_t(index)] = true;
        ++set.held;
        if (set.held == set.count) {
            if (digest_.isEmpty() || set.digest() == digest_) {
                set.whole = true;
            } else {
                // Whole, but not the file the node announced: its chunks
                // are dropped and the other sets go on.
                ++digestMismatches_;
                const int held = set.held;
                refuse(&set);
                return Step{count, index, held, 1.0f};
            }
        }
    }
    const Set &set = *find();
    return Step{count, index, set.held, float(set.held) / float(set.count)};
}

bool ChunkCollector::differs(const Set &set, int index, const char *payload, int size)
{
    const QByteArray held = set.payloadOf(index);
    return held.size() != size || (size > 0 && memcmp(held.constData(), payload, size_t(size)) != 0);
}

void ChunkCollector::refuse(const Set *set)
{
    refusedHeld_ = qMax(refusedHeld_, set->held);
    if (askedCount_ != 0 && set->count == askedCount_)
        refusedAsked_ = true;
    drop(set);
}

const ChunkCollector::Set *ChunkCollector::leading() const
{
    const Set *best = nullptr;
    for (const Set &set : sets_) {
        if (set.whole)
            return &set;
        if (set.held == 0)
            continue;
        if (!best) {
            best = &set;
            continue;
        }
        // The larger share held; of equal shares, more chunks held, then the
        // older set.
        const qint64 mine = qint64(set.held) * best->count;
        const qint64 theirs = qint64(best->held) * set.count;
        if (mine > theirs || (mine == theirs && set.held > best->held))
            best = &set;
    }
    return best;
}

std::optional<ChunkCollector::Handover> ChunkCollector::silence()
{
    if (!outstanding_)
        return std::nullopt;
    if (digest_.isEmpty() && disagreed_) {
        // Chunks of the transfer disagreed: whichever set is whole may be
        // the forger's. Nothing is kept; the file is asked for again.
        ++disturbedTransfers_;
        clearChunks();
        Handover out;
        out.refused = true;
        out.reason = Refusal::Disagreement;
        return out;
    }
    const Set *set = leading();
    // A set dropped for its digest was the one being collected when it was
    // the one asked for, or no set still held has more chunks than it had;
    // otherwise it was of another count and is dropped by itself.
    bool refused = refusedAsked_;
    if (refusedHeld_ >= 0 && !refused) {
        refused =
            std::none_of(sets_.begin(), sets_.end(), [this](const Set &s) { return s.held > refusedHeld_; });
    }
    refusedHeld_ = -1;
    refusedAsked_ = false;
    Handover out;
    if (set && set->whole) {
        out.data = sets_[size_t(set - sets_.data())].joined();
        out.complete = true;
        // The file is handed over; the transfer is over, so a chunk that
        // still arrives cannot start a second, partial "file".
        const int count = set->count;
        cancel();
        handedCount_ = count;
        return out;
    }
    if (refused) {
        // The set being collected was whole but not the file: nothing is
        // kept, and the file is asked for again rather than its gaps.
        sets_.clear();
        askedCount_ = 0;
        out.refused = true;
        out.reason = Refusal::Digest;
        return out;
    }
    if (!set)
        return std::nullopt;
    // The gaps between the chunks held, in ascending order, written in place:
    // a count may be up to maxChunks long, so an index that follows the one
    // before is written by counting on from it (gaps mostly run on), and only
    // the first of each gap is formatted.
    askedCount_ = set->count;
    QByteArray list(int(set->count - set->held) * 6, Qt::Uninitialized);
    char *const start = list.data();
    char *at = start;
    char digits[8] = {0, 0, 0, 0, 0, 0, 0, '0'};
    int first = 7; // digits[first..8) is the decimal text of `value`
    int value = 0;
    for (int i = 0; i < set->count; ++i) {
        if (set->isHeld[size_t(i)])
            continue;
        if (i == value + 1) {
            int k = 7;
            while (k >= first && digits[k] == '9')
                digits[k--] = '0';
            if (k < first)
                digits[--first] = '1';
            else
                ++digits[k];
        } else if (i != value) {
            const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, i);
            const int length = int(end.ptr - digits);
            first = 8 - length;
            memmove(digits + first, digits, size_t(length));
        }
        value = i;
        if (at != start)
            *at++ = ',';
        memcpy(at, digits + first, size_t(8 - first));
        at += 8 - first;
    }
    list.truncate(int(at - start));
    out.data = list;
    return out;
}
