#pragma once

#include <QByteArray>
#include <QString>

// A script payload turned into its bytes a slice at a time, so that a huge
// Data line never holds the thread in one go: the same bytes as
// ScriptPayload::bytes (Latin-1, "?" for a character outside it, then hex
// digit pairs with blanks removed and a leading "0" for an odd count).
class PayloadBuild
{
public:
    // Characters (then bytes) read per advance().
    static constexpr int sliceChars = 64 * 1024;

    PayloadBuild() = default;
    PayloadBuild(const QString &text, bool hex);

    // Reads the next slice; returns how much it read. Once done() the bytes
    // are complete.
    int advance();
    bool done() const { return phase_ == Phase::Done; }
    QByteArray take();

private:
    enum class Phase { Encode, Decode, Done };

    QString text_;
    bool hex_ = false;
    Phase phase_ = Phase::Done;
    int at_ = 0;
    int digits_ = 0; // non-blank bytes of the Latin-1 text
    char carry_ = 0; // a digit waiting for its pair
    QByteArray latin1_;
    QByteArray bytes_;
};
