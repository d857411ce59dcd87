#include "PayloadBuild.h"

#include "NodeWire.h"
#include "ProjectText.h"

PayloadBuild::PayloadBuild(const QString &text, bool hex) : text_(text), hex_(hex), phase_(Phase::Encode)
{
    latin1_.reserve(text.size());
}

int PayloadBuild::advance()
{
    if (phase_ == Phase::Encode) {
        int end = qMin(text_.size(), at_ + sliceChars);
        // A character beyond the basic plane stays whole: it is one "?".
        if (end < text_.size() && text_.at(end - 1).isHighSurrogate())
            ++end;
        const QByteArray part =
            NodeWire::encode(QString::fromRawData(text_.constData() + at_, end - at_), TextEncoding::Latin1);
        const int read = end - at_;
        at_ = end;
        if (hex_)
            digits_ += part.size() - part.count(' ');
        latin1_.append(part);
        if (at_ < text_.size())
            return read;
        text_.clear();
        at_ = 0;
        if (!hex_) {
            bytes_ = latin1_;
            latin1_.clear();
            phase_ = Phase::Done;
            return read;
        }
        bytes_.reserve(digits_ / 2 + 1);
        if (digits_ % 2 != 0)
            carry_ = '0';
        phase_ = Phase::Decode;
        return read;
    }
    if (phase_ != Phase::Decode)
        return 0;
    const int end = qMin(latin1_.size(), at_ + sliceChars);
    QByteArray pairs;
    pairs.reserve(end - at_ + 1);
    if (carry_)
        pairs.append(carry_);
    for (int i = at_; i < end; ++i) {
        if (latin1_.at(i) != ' ')
            pairs.append(latin1_.at(i));
    }
    carry_ = 0;
    if (pairs.size() % 2 != 0) {
        carry_ = pairs.back();
        pairs.chop(1);
    }
    bytes_.append(ProjectText::hexToBytes(pairs));
    const int read = end - at_;
    at_ = end;
    if (at_ >= latin1_.size()) {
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
