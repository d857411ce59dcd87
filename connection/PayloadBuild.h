#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringMatcher>

#include <vector>

// A script payload turned into its bytes a slice at a time, so that a huge
// Data line never holds the thread in one go: the same bytes as
// ScriptPayload::bytes (Latin-1, "?" for a character outside it, then hex
// digit pairs with blanks removed and a leading "0" for an odd count) of
// the same text, with the slider value placed or the matrix variables
// replaced as ScriptPayload::placeValue and replaceMatrixVars do. The text
// is read where it stands in the script: it is never copied whole.
class PayloadBuild
{
public:
    // Characters (then bytes) read per advance().
    static constexpr int sliceChars = 64 * 1024;

    PayloadBuild() = default;
    PayloadBuild(const QString &text, bool hex, int slice = sliceChars);

    // The `length` characters of `source` from `from`, as they stand.
    static PayloadBuild plain(const QString &source, int from, int length, bool hex, int slice = sliceChars);
    // The same with the first occurrence of key replaced by valueText (an
    // empty key puts it in front).
    static PayloadBuild placed(const QString &source, int from, int length, const QString &key,
                               const QString &valueText, bool hex, int slice = sliceChars);
    // The same with the ten matrix variables replaced, each on the result
    // of the one before.
    static PayloadBuild matrix(const QString &source, int from, int length, const QStringList &x,
                               const QStringList &y, bool hex, int slice = sliceChars);

    // Does the next slice of work; returns how much it read. Once done()
    // the bytes are complete.
    int advance();
    bool done() const { return phase_ == Phase::Done; }
    QByteArray take();

private:
    enum class Phase { Search, Produce, Decode, Done };
    enum class Kind { Plain, Placed, Matrix };

    // One replacement pass over a text that comes in pieces: what could
    // still be the start of the pattern waits for the next piece.
    struct Pass {
        QString pattern;
        QString replacement;
        QString pending;
        QString feed(const QString &in);
    };

    PayloadBuild(const QString &source, int from, int length, bool hex, int slice, Kind kind);
    int search();
    int produce();
    int decode();
    void emitText(const QChar *text, int size);
    void endText();

    QString source_;
    int at_ = 0;
    int end_ = 0;
    bool hex_ = false;
    int slice_ = sliceChars;
    Kind kind_ = Kind::Plain;
    Phase phase_ = Phase::Done;
    // Placed: the key, where it was found (-1: nowhere), and where the
    // search goes on.
    QString key_;
    QString valueText_;
    QStringMatcher matcher_;
    int keyAt_ = -1;
    int searchAt_ = 0;
    bool valuePlaced_ = false;
    // Matrix: the passes, and how much of the source one advance feeds them
    // (less while replacements make the text grow).
    std::vector<Pass> passes_;
    int feedChars_ = sliceChars;
    // Bytes: Latin-1, then the hex digits decoded.
    QChar highSurrogate_; // the first half of a pair whose second is to come
    bool haveHigh_ = false;
    int digits_ = 0; // non-blank bytes of the Latin-1 text
    char carry_ = 0; // a digit waiting for its pair
    int decodeAt_ = 0;
    QByteArray latin1_;
    QByteArray bytes_;
};
