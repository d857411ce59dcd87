/*
 * Turns a span of a script's text into payload bytes in bounded steps driven by advance(), in
 * phases: Search (placed builds with a key, finding it), Produce (text encoded to Latin-1 slice by
 * slice, with the value inserted or the matrix passes applied), Decode (hex builds only, digit
 * pairs turned into bytes) and Done. Each advance() does one step of the current phase and returns
 * how much it read, so a caller loops until done() and then calls take(). endText() is the hinge
 * between encoding and decoding and releases the source and the other inputs.
 */
#include "PayloadBuild.h"

#include "NodeWire.h"
#include "ProjectText.h"
#include "ScriptPayload.h"

PayloadBuild::PayloadBuild(const QString &text, bool hex, int slice)
    : PayloadBuild(text, 0, text.size(), hex, slice, Kind::Plain)
{
}

// The range is clamped to the source: from is bounded to 0..size and length to what remains, so a
// 10-character source with from 8 and length 5 yields characters 8 and 9; a slice below 1 becomes
// 1.
PayloadBuild::PayloadBuild(const QString &source, int from, int length, bool hex, int slice, Kind kind)
    : source_(source), at_(qBound(0, from, source.size())), hex_(hex), slice_(qMax(1, slice)), kind_(kind),
      phase_(Phase::Produce), feedChars_(slice_)
{
    end_ = at_ + qBound(0, length, source.size() - at_);
}

PayloadBuild PayloadBuild::plain(const QString &source, int from, int length, bool hex, int slice)
{
    return PayloadBuild(source, from, length, hex, slice, Kind::Plain);
}

PayloadBuild PayloadBuild::placed(const QString &source, int from, int length, const QString &key,
                                  const QString &valueText, bool hex, int slice)
{
    PayloadBuild build(source, from, length, hex, slice, Kind::Placed);
    build.key_ = key;
    build.valueText_ = valueText;
    build.searchAt_ = build.at_;
    if (key.isEmpty()) {
        build.keyAt_ = build.at_; // the value goes in front, nothing is replaced
    } else if (key.size() <= build.end_ - build.at_) {
        build.matcher_.setPattern(key);
        build.phase_ = Phase::Search;
    }
    return build;
}

PayloadBuild PayloadBuild::matrix(const QString &source, int from, int length, const QStringList &x,
                                  const QStringList &y, bool hex, int slice)
{
    PayloadBuild build(source, from, length, hex, slice, Kind::Matrix);
    for (const auto &var : ScriptPayload::matrixVars(x, y)) {
        Pass pass;
        pass.pattern = var.first;
        pass.replacement = var.second;
        build.passes_.push_back(pass);
    }
    return build;
}

QString PayloadBuild::Pass::feed(const QString &in)
{
    // Characters held back from the last piece are searched again with the new one, so a pattern
    // split across pieces is still found: pattern "ab" with pieces "xa" then "bz" returns "x" and
    // keeps "a", then searches "abz".
    const QString text = pending + in;
    pending.clear();
    QString out;
    int at = 0;
    for (;;) {
        const int found = text.indexOf(pattern, at);
        if (found < 0)
            break;
        out += text.midRef(at, found - at);
        out += replacement;
        at = found + pattern.size();
    }
    // A tail shorter than the pattern may be its start.
    const int keep = qMin(pattern.size() - 1, text.size() - at);
    out += text.midRef(at, text.size() - at - keep);
    pending = text.right(keep);
    return out;
}

int PayloadBuild::advance()
{
    switch (phase_) {
    case Phase::Search:
        return search();
    case Phase::Produce:
        return produce();
    case Phase::Decode:
        return decode();
    case Phase::Done:
        break;
    }
    return 0;
}

int PayloadBuild::search()
{
    // A window of slice_ starting places (at least the key's length, so
    // that the windows never read more than twice the text) and the key's
    // length after the last of them.
    const int step = qMax(slice_, key_.size());
    // With slice 4 and key "abc" the step is 4 and the window 6, which checks starts searchAt_ to
    // searchAt_+3 in full; the next window starts 4 further, and the 2 characters read twice catch
    // a key across the boundary.
    const int window = qMin(end_ - searchAt_, step + key_.size() - 1);
    const int found = matcher_.indexIn(source_.constData() + searchAt_, window, 0);
    if (found >= 0) {
        keyAt_ = searchAt_ + found;
        phase_ = Phase::Produce;
    } else if (searchAt_ + window >= end_) {
        phase_ = Phase::Produce; // nowhere: the text goes unchanged
    } else {
        searchAt_ += step;
    }
    return window;
}

int PayloadBuild::produce()
{
    if (kind_ == Kind::Matrix) {
        const int take = qMin(feedChars_, end_ - at_);
        QString text = source_.mid(at_, take);
        at_ += take;
        // On the last piece each pass's held-back tail joins its output before the next pass runs,
        // so later passes still replace inside it.
        const bool last = at_ >= end_;
        for (Pass &pass : passes_) {
            text = pass.feed(text);
            if (last) {
                text += pass.pending;
                pass.pending.clear();
            }
        }
        emitText(text.constData(), text.size());
        // Replacements that make the text grow feed less at a time.
        if (text.size() > 4 * slice_)
            feedChars_ = qMax(1, feedChars_ / 2);
        else if (text.size() < slice_ && feedChars_ < slice_)
            feedChars_ = qMin(slice_, 2 * feedChars_);
        if (last)
            endText();
        return take + text.size();
    }
    // At the key's place the value goes out alone in this step and at_ skips the key; with an
    // empty key nothing is skipped and the value lands before the text.
    if (kind_ == Kind::Placed && keyAt_ >= 0 && !valuePlaced_ && at_ >= keyAt_) {
        emitText(valueText_.constData(), valueText_.size());
        valuePlaced_ = true;
        if (!key_.isEmpty())
            at_ += key_.size();
        if (at_ >= end_)
            endText();
        return valueText_.size();
    }
    // Until the value is placed, the text stops at keyAt_ so the value comes out exactly there.
    int until = end_;
    if (kind_ == Kind::Placed && keyAt_ >= 0 && !valuePlaced_)
        until = keyAt_;
    const int take = qMin(slice_, until - at_);
    emitText(source_.constData() + at_, take);
    at_ += take;
    if (at_ >= end_ && (kind_ != Kind::Placed || keyAt_ < 0 || valuePlaced_))
        endText();
    return take;
}

void PayloadBuild::emitText(const QChar *text, int size)
{
    QString part;
    // A high surrogate held from the previous slice goes back in front, so a pair split between
    // slices is encoded as one character.
    if (haveHigh_) {
        part.append(highSurrogate_);
        haveHigh_ = false;
    }
    part.append(text, size);
    // A character beyond the basic plane stays whole: it is one "?".
    if (!part.isEmpty() && part.at(part.size() - 1).isHighSurrogate()) {
        highSurrogate_ = part.at(part.size() - 1);
        haveHigh_ = true;
        part.chop(1);
    }
    const QByteArray bytes = NodeWire::encode(part, TextEncoding::Latin1);
    // Counting the non-blank bytes as they come lets endText know whether the digit count is odd
    // before decoding starts.
    if (hex_)
        digits_ += bytes.size() - bytes.count(' ');
    latin1_.append(bytes);
}

void PayloadBuild::endText()
{
    if (haveHigh_) {
        haveHigh_ = false;
        const QByteArray bytes = NodeWire::encode(QString(highSurrogate_), TextEncoding::Latin1);
        if (hex_)
            digits_ += bytes.size() - bytes.count(' ');
        latin1_.append(bytes);
    }
    source_.clear();
    key_.clear();
    valueText_.clear();
    passes_.clear();
    if (!hex_) {
        bytes_ = latin1_;
        latin1_.clear();
        phase_ = Phase::Done;
        return;
    }
    bytes_.reserve(digits_ / 2 + 1);
    // Example: digits "ABC" are odd, so carry_ puts a "0" in front and they decode as "0A" and
    // "BC".
    if (digits_ % 2 != 0)
        carry_ = '0';
    decodeAt_ = 0;
    phase_ = Phase::Decode;
}

int PayloadBuild::decode()
{
    // Each step reads up to slice_ bytes, drops blanks and carries an unpaired digit to the next
    // step: "ABC" with slice 2 gives "0AB", decoding "0A" and carrying "B", then "BC". The leading
    // "0" makes the total even, so nothing is carried past the end.
    const int end = qMin(latin1_.size(), decodeAt_ + slice_);
    QByteArray pairs;
    pairs.reserve(end - decodeAt_ + 1);
    if (carry_)
        pairs.append(carry_);
    for (int i = decodeAt_; i < end; ++i) {
        if (latin1_.at(i) != ' ')
            pairs.append(latin1_.at(i));
    }
    carry_ = 0;
    if (pairs.size() % 2 != 0) {
        carry_ = pairs.back();
        pairs.chop(1);
    }
    bytes_.append(ProjectText::hexToBytes(pairs));
    const int read = end - decodeAt_;
    decodeAt_ = end;
    if (decodeAt_ >= latin1_.size()) {
        latin1_.clear();
        phase_ = Phase::Done;
    }
    return read;
}

QByteArray PayloadBuild::take()
{
    QByteArray out;
    out.swap(bytes_);
    return out;
}
