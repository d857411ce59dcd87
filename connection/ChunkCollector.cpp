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
    trials_ = 0;
    stored_ = 0;
    searchedAt_ = ~quint64(0);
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
        // With a digest, a whole set whose combinations are still to be
        // tried is kept too, when another can go.
        auto poorest = sets_.end();
        for (const bool keepUntried : {true, false}) {
            for (auto it = sets_.begin(); it != sets_.end(); ++it) {
                if (&*it == lead || it->whole || (askedCount_ != 0 && it->count == askedCount_))
                    continue;
                if (keepUntried && it->held == it->count && !spent(*it))
                    continue;
                if (poorest == sets_.end() || poorer(*it, *poorest))
                    poorest = it;
            }
            if (poorest != sets_.end())
                break;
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
        // With a digest the bytes decide: a different copy is kept beside
        // the first. Without one, two different copies leave no way to tell
        // which is the node's.
        if (!digest_.isEmpty())
            keepCopy(count, index, payload, int(payloadSize));
        else if (!disagreed_ && differs(*find(), index, payload, int(payloadSize)))
            disagreed_ = true;
    } else if (index < count && makeRoom(find(), payloadSize)) {
        Set &set = *find();
        // Copied: the datagram's bytes may be the receive batch's.
        set.store(index, payload, int(payloadSize));
        set.bytesHeld += payloadSize;
        set.isHeld[size_t(index)] = true;
        ++set.held;
        ++set.version;
        ++stored_;
        if (set.held == set.count) {
            if (digest_.isEmpty()) {
                set.whole = true;
            } else {
                // The first copies are tried at once, as the chunks come:
                // a file nobody disturbs costs no more. A set of other
                // bytes waits for the silence, where its other copies, if
                // any, are tried.
                std::vector<QByteArray> chunks;
                chunks.reserve(size_t(set.count));
                for (int i = 0; i < set.count; ++i)
                    chunks.push_back(set.payloadOf(i));
                // Each set completes once with the chunks it holds: these
                // trials cost no more than the bytes that came.
                bool matches = false;
                trial(chunks, matches, false);
                set.firstTried = true;
                set.whole = matches;
                if (!matches && set.copies.isEmpty())
                    set.searched = set.version;
            }
        }
    }
    const Set &set = *find();
    return Step{count, index, set.held, float(set.held) / float(set.count)};
}

void ChunkCollector::keepCopy(int count, int index, const char *payload, int size)
{
    auto find = [this, count] {
        return &*std::find_if(sets_.begin(), sets_.end(), [count](const Set &s) { return s.count == count; });
    };
    const Set *set = find();
    if (!differs(*set, index, payload, size))
        return;
    const auto known = set->copies.constFind(index);
    if (known != set->copies.cend()) {
        for (const QByteArray &copy : *known) {
            if (copy.size() == size && (size == 0 || memcmp(copy.constData(), payload, size_t(size)) == 0))
                return;
        }
        if (known->size() + 1 >= maxCopies)
            return;
    } else if (disputed() >= maxDisputed) {
        return;
    }
    if (!makeRoom(set, size))
        return;
    Set &target = *find();
    target.copies[index].append(QByteArray(payload, size));
    target.bytesHeld += size;
    ++target.version;
    ++stored_;
}

int ChunkCollector::disputed() const
{
    int n = 0;
    for (const Set &set : sets_)
        n += set.copies.size();
    return n;
}

bool ChunkCollector::trial(const std::vector<QByteArray> &chunks, bool &matches, bool counted)
{
    if (counted && trials_ >= maxTrials)
        return false;
    trials_ += counted ? 1 : 0;
    ++digestTrials_;
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (const QByteArray &chunk : chunks)
        md5.addData(chunk);
    matches = md5.result().toHex() == digest_;
    if (!matches)
        ++digestMismatches_;
    return true;
}

std::optional<QByteArray> ChunkCollector::search(int &count)
{
    // The sets holding the most chunks of their own first: the node's.
    std::vector<Set *> order;
    for (Set &set : sets_)
        order.push_back(&set);
    std::stable_sort(order.begin(), order.end(),
                     [](const Set *a, const Set *b) { return a->held > b->held; });
    const bool borrowNew = stored_ != searchedAt_;
    for (Set *set : order) {
        const bool whole = set->held == set->count;
        if (set->whole || set->held == 0 || (whole ? set->searched == set->version : !borrowNew))
            continue;
        // The copies of each index: the set's own, or for an index it
        // lacks, the different copies that sets of other counts hold.
        std::vector<QList<QByteArray>> choices(size_t(set->count));
        bool covered = true;
        for (int i = 0; i < set->count && covered; ++i) {
            QList<QByteArray> &here = choices[size_t(i)];
            auto add = [&here](const QByteArray &copy) {
                if (here.size() < maxCopies && !here.contains(copy))
                    here.append(copy);
            };
            if (set->isHeld[size_t(i)]) {
                here.append(set->payloadOf(i));
                for (const QByteArray &copy : set->copies.value(i))
                    add(copy);
                continue;
            }
            for (const Set &other : sets_) {
                if (&other == set || i >= other.count || !other.isHeld[size_t(i)])
                    continue;
                add(other.payloadOf(i));
                for (const QByteArray &copy : other.copies.value(i))
                    add(copy);
            }
            covered = !here.isEmpty();
        }
        if (!covered)
            continue;
        // The indexes whose copy varies; maxTrials bounds the combinations
        // tried.
        std::vector<int> varied;
        for (int i = 0; i < set->count; ++i) {
            if (choices[size_t(i)].size() > 1)
                varied.push_back(i);
        }
        std::vector<int> pick(varied.size(), 0);
        std::vector<QByteArray> chunks(size_t(set->count));
        for (int i = 0; i < set->count; ++i)
            chunks[size_t(i)] = choices[size_t(i)].first();
        // The first copies of a whole set were tried as they came.
        bool skip = whole && set->firstTried;
        for (;;) {
            if (!skip) {
                bool matches = false;
                if (!trial(chunks, matches, true))
                    return std::nullopt;
                if (matches) {
                    count = set->count;
                    if (whole && std::all_of(pick.begin(), pick.end(), [](int p) { return p == 0; })) {
                        set->whole = true;
                        return set->joined();
                    }
                    QByteArray file;
                    qint64 size = 0;
                    for (const QByteArray &chunk : chunks)
                        size += chunk.size();
                    file.reserve(int(size));
                    for (const QByteArray &chunk : chunks)
                        file.append(chunk);
                    return file;
                }
            }
            skip = false;
            // The next combination: the varied indexes count up as digits.
            size_t d = 0;
            for (; d < varied.size(); ++d) {
                const int i = varied[d];
                if (++pick[d] < choices[size_t(i)].size()) {
                    chunks[size_t(i)] = choices[size_t(i)].at(pick[d]);
                    break;
                }
                pick[d] = 0;
                chunks[size_t(i)] = choices[size_t(i)].first();
            }
            if (d == varied.size())
                break;
        }
        if (whole)
            set->searched = set->version;
    }
    searchedAt_ = stored_;
    return std::nullopt;
}

bool ChunkCollector::differs(const Set &set, int index, const char *payload, int size)
{
    const QByteArray held = set.payloadOf(index);
    return held.size() != size || (size > 0 && memcmp(held.constData(), payload, size_t(size)) != 0);
}

const ChunkCollector::Set *ChunkCollector::leading(bool lacking) const
{
    const Set *best = nullptr;
    for (const Set &set : sets_) {
        if (set.whole && !lacking)
            return &set;
        if (set.held == 0 || spent(set) || (lacking && set.held == set.count))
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
    const bool anyHeld = std::any_of(sets_.begin(), sets_.end(), [](const Set &s) { return s.held > 0; });
    if (!digest_.isEmpty() && anyHeld) {
        int count = 0;
        std::optional<QByteArray> file = search(count);
        if (file) {
            out.data = std::move(*file);
            out.complete = true;
            cancel();
            handedCount_ = count;
            return out;
        }
        set = leading(true);
        if (!set) {
            // Every set held is whole and of other bytes (the node's own
            // file among them, when it announced another digest), or its
            // combinations are past maxTrials: nothing is kept, and the
            // file is asked for again rather than its gaps.
            clearChunks();
            out.refused = true;
            out.reason = Refusal::Digest;
            return out;
        }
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
