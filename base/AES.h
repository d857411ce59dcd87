#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Rijndael block cipher: AES for 16-byte blocks, and the 24- and 32-byte
// blocks of the original design, with keys of 16, 24 or 32 bytes and the
// modes ECB, CBC and CFB. The tables are computed from GF(2^8) arithmetic at
// compile time. One object keeps its chaining value in itself and must not be
// used by two threads at once.
class AES
{
public:
    enum Mode { ECB = 0, CBC = 1, CFB = 2 };

    // Without a key: every guarded operation does nothing.
    AES();
    AES(const unsigned char *key, const unsigned char *chain, int keyLength, int blockSize);
    virtual ~AES();

    // key holds at least keyLength bytes; chain holds blockSize bytes or is
    // null (then the default chain block is used). Does nothing when the key
    // is missing or a length is not 16, 24 or 32.
    void loadKey(const unsigned char *key, const unsigned char *chain, int keyLength, int blockSize);

    bool isKeyLoaded() const { return keyLoaded; }
    int keyLength() const { return keyBytes; }
    int blockSize() const { return blockBytes; }
    int rounds() const { return roundCount; }

    // One block of the block size, without the key check: 16-byte blocks
    // take the fast path, wider ones the general one.
    void encryptBlock(const unsigned char *in, unsigned char *out);
    void decryptBlock(const unsigned char *in, unsigned char *out);
    // The same, doing nothing while no key is loaded.
    void safeEncryptBlock(const unsigned char *in, unsigned char *out);
    void safeDecryptBlock(const unsigned char *in, unsigned char *out);
    // The 16-byte table path on its own (block size must be 16).
    void encryptBlock16(const unsigned char *in, unsigned char *out);
    void decryptBlock16(const unsigned char *in, unsigned char *out);
    // The general path for any of the three block sizes.
    void encryptBlockGeneral(const unsigned char *in, unsigned char *out);
    void decryptBlockGeneral(const unsigned char *in, unsigned char *out);

    // buffer ^= data over one block.
    void xorBlock(unsigned char *buffer, const unsigned char *data) const;
    void safeXorBlock(unsigned char *buffer, const unsigned char *data) const;

    // Enciphers the first n bytes of the padded copy of plain (taken up to
    // its first zero byte; padded with 1 to B bytes each holding the count).
    // Writes nothing without a key, for n = 0, for n not a multiple of the
    // block size, or for n beyond the padded length.
    void encrypt(const char *plain, char *out, std::size_t n, int mode);
    // Deciphers n bytes and removes the padding (see the .cpp). Writes
    // nothing without a key, for n = 0 or n not a multiple of the block size.
    void decrypt(const char *cipher, char *out, std::size_t n, int mode);

private:
    static constexpr int MaxRounds = 14;
    static constexpr int MaxWords = 8;

    bool keyLoaded = false;
    std::uint32_t encKeys[MaxRounds + 1][MaxWords] = {};
    std::uint32_t decKeys[MaxRounds + 1][MaxWords] = {};
    int keyBytes = 16;
    int blockBytes = 16;
    int roundCount = 10;
    unsigned char chainBlock[32] = {};
};

// One password block with AES-256 in ECB mode, keyed with the first 32 bytes
// of keyText (its characters as Latin-1 bytes; a shorter text is no key and
// gives an empty result). The result is the cipher block cut before its first
// zero byte. Project passwords from the nodes are compared in this form.
QByteArray AESEncrypt(const QByteArray &plain, const QString &keyText);
// Deciphers the first 16 bytes (a shorter input is completed with zero
// bytes) and returns the block up to its first zero byte.
QByteArray AESDecrypt(const QByteArray &cipher, const QString &keyText);
