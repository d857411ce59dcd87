#include "BodyIndex.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Up to this many keys a text's lookups scan the list; beyond it they hash.
constexpr int kScanKeys = 16;

// The characters the scan acts on: braces, the equals sign and line ends.
constexpr quint64 kLowMarkers = (quint64(1) << u'\r') | (quint64(1) << u'\n') | (quint64(1) << u'=');
constexpr bool isMarker(char16_t c)
{
    return c < 64 ? ((kLowMarkers >> c) & 1) != 0 : (c == u'{' || c == u'}');
}

// The index of the first marker at or after i, or n.
qsizetype nextMarker(const QChar *d, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    // Eight characters at a time.
    const __m128i open = _mm_set1_epi16(short(u'{'));
    const __m128i close = _mm_set1_epi16(short(u'}'));
    const __m128i equals = _mm_set1_epi16(short(u'='));
    const __m128i cr = _mm_set1_epi16(short(u'\r'));
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close)),
                         _mm_or_si128(_mm_cmpeq_epi16(v, equals),
                                      _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))));
        const int mask = _mm_movemask_epi8(hit);
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
        i += 8;
    }
#endif
    while (i < n && !isMarker(d[i].unicode()))
        ++i;
    return i;
}

// The index of the first brace at or after i, or n.
qsizetype nextBrace(const QChar *d, qsizetype i, qsizetype n)
{
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi16(short(u'{'));
    const __m128i close = _mm_set1_epi16(short(u'}'));
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, open), _mm_cmpeq_epi16(v, close)));
        if (mask != 0)
            return i + __builtin_ctz(unsigned(mask)) / 2;
        i += 8;
    }
#endif
    while (i < n && d[i].unicode() != u'{' && d[i].unicode() != u'}')
        ++i;
    return i;
}
} // namespace

BodyIndex::BodyIndex(QStringView text)
{
    const QChar *d = text.data();
    const qsizetype n = text.size();
    // Blocks: brace depth over characters.
    int braceDepth = 0;
    qsizetype headStart = 0; // after the last line feed
    qsizetype bodyStart = -1;
    QStringView head;
    // Keys: depth over CR LF lines, where a line holding "{" opens a level
    // even when it also closes it.
    int lineDepth = 0;
    qsizetype lineStart = 0;
    qsizetype eq = -1;
    bool open = false;
    bool close = false;

    for (qsizetype i = 0; i <= n; ++i) {
        // Runs of characters that change nothing are skipped in a tight loop.
        i = nextMarker(d, i, n);
        const char16_t c = i < n ? d[i].unicode() : u'\r';
        const bool lineEnd = i == n || (c == u'\r' && i + 1 < n && d[i + 1].unicode() == u'\n');
        if (!lineEnd) {
            if (c == u'{') {
                open = true;
                if (braceDepth == 0) {
                    head = text.mid(headStart, i - headStart);
                    bodyStart = i + 1;
                }
                ++braceDepth;
            } else if (c == u'}') {
                close = true;
                --braceDepth;
                if (braceDepth == 0 && bodyStart >= 0) {
                    blocks_.append({head, text.mid(bodyStart, i - bodyStart)});
                    bodyStart = -1;
                }
            } else if (c == u'=') {
                if (eq < 0)
                    eq = i;
            } else if (c == u'\n') {
                headStart = i + 1;
            }
            continue;
        }
        if (i > lineStart) {
            if (eq >= 0 && lineDepth == 0) {
                const QStringView key = text.mid(lineStart, eq - lineStart);
                if (!findKey(key)) {
                    qsizetype stop = eq + 1;
                    while (stop < i && d[stop].unicode() != u'=')
                        ++stop;
                    keys_.append({key, text.mid(eq + 1, stop - eq - 1)});
                    if (keys_.size() == kScanKeys + 1) {
                        keyHash_.reserve(64);
                        for (int k = 0; k < keys_.size(); ++k)
                            keyHash_.insert(keys_[k].key, k);
                    } else if (keys_.size() > kScanKeys + 1) {
                        keyHash_.insert(key, keys_.size() - 1);
                    }
                }
            }
            if (open)
                ++lineDepth;
            else if (close)
                --lineDepth;
        }
        // Skip the LF of the CR LF; it starts the next head as well.
        ++i;
        headStart = i + 1;
        lineStart = i + 1;
        eq = -1;
        open = close = false;
        if (lineDepth != 0 && i + 1 < n) {
            // Inside a nested level a line without braces changes nothing:
            // no key is taken there and the depths stay. Go straight to the
            // next brace, with the head and line starts it would have had.
            const qsizetype from = i + 1;
            const qsizetype brace = nextBrace(d, from, n);
            if (brace == n)
                break;
            for (qsizetype k = brace - 1; k >= from; --k) {
                if (d[k].unicode() == u'\n') {
                    headStart = k + 1;
                    break;
                }
            }
            for (qsizetype k = brace - 1; k > from; --k) {
                if (d[k].unicode() == u'\n' && d[k - 1].unicode() == u'\r') {
                    lineStart = k + 1;
                    break;
                }
            }
            i = brace - 1;
        }
    }
}

QVector<QStringView> BodyIndex::bodies(QStringView name) const
{
    QVector<QStringView> result;
    for (const Block &b : blocks_) {
        if (b.head == name)
            result.append(b.body);
    }
    return result;
}

QStringView BodyIndex::first(QStringView name) const
{
    for (const Block &b : blocks_) {
        if (b.head == name)
            return b.body;
    }
    return QStringView();
}

int BodyIndex::count(QStringView name) const
{
    int k = 0;
    for (const Block &b : blocks_) {
        if (b.head == name)
            ++k;
    }
    return k;
}

const QStringView *BodyIndex::findKey(QStringView key) const
{
    if (!keyHash_.isEmpty()) {
        const auto it = keyHash_.constFind(key);
        return it == keyHash_.constEnd() ? nullptr : &keys_[it.value()].value;
    }
    for (const Key &k : keys_) {
        if (k.key == key)
            return &k.value;
    }
    return nullptr;
}

QString BodyIndex::value(QStringView key) const
{
    const QStringView *v = findKey(key);
    if (!v)
        return QString();
    return v->isEmpty() ? QString(QLatin1String("")) : v->toString();
}

QStringView BodyIndex::view(QStringView key) const
{
    const QStringView *v = findKey(key);
    return v ? *v : QStringView();
}

bool BodyIndex::has(QStringView key) const
{
    return findKey(key) != nullptr;
}
