/*
 * Implements the Rijndael block cipher for 16-, 24- and 32-byte keys and blocks, with lookup
 * tables computed at compile time from GF(2^8) arithmetic. loadKey expands the key into encryption
 * round keys and equivalent-inverse decryption round keys, and copies the chaining block. encrypt
 * and decrypt then run whole blocks in CBC, CFB or block-by-block mode, taking an unrolled path
 * for 16-byte blocks and a general path for wider ones. encrypt pads the text before ciphering and
 * decrypt strips the padding afterwards. AESEncrypt and AESDecrypt wrap one 16-byte block under a
 * 32-byte key taken from text.
 */
#include "AES.h"

#include "Log.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int LineEncrypt = 240;

// ---- GF(2^8) arithmetic, modulo x^8 + x^4 + x^3 + x + 1

constexpr std::uint8_t xtime(std::uint8_t x)
{
    // Multiplies by x: shift left and, when the top bit falls off, reduce by the low byte of the
    // modulus. Example: 0x80 gives 0x00 ^ 0x1b = 0x1b.
    return std::uint8_t((x << 1) ^ ((x & 0x80) ? 0x1b : 0x00));
}

constexpr std::uint8_t gmul(std::uint8_t a, std::uint8_t b)
{
    // Shift-and-add product: for each set bit of b, the matching multiple a·x^k is XORed in.
    // Example: gmul(3, 3) gives 3 ^ 6 = 5.
    std::uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return product;
}

constexpr std::uint8_t rotl8(std::uint8_t x, int shift)
{
    return std::uint8_t((x << shift) | (x >> (8 - shift)));
}

constexpr std::uint32_t rotr32(std::uint32_t x, int shift)
{
    // Used only with 8, 16 and 24; the shift must stay between 1 and 31.
    return (x >> shift) | (x << (32 - shift));
}

constexpr std::uint32_t word(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    // Big-endian packing: b0 is the top byte, so row 0 of a column sits in bits 24 to 31.
    return (std::uint32_t(b0) << 24) | (std::uint32_t(b1) << 16) | (std::uint32_t(b2) << 8) |
           std::uint32_t(b3);
}

// All lookup data of the cipher, built once by makeTables.
struct Tables {
    std::uint8_t sbox[256] = {};
    std::uint8_t invSbox[256] = {};
    // Round tables: SubBytes, ShiftRows and MixColumns of one byte per row.
    std::uint32_t te[4][256] = {};
    // Inverse round tables: InvSubBytes and InvMixColumns.
    std::uint32_t td[4][256] = {};
    // InvMixColumns alone, for the decryption key schedule.
    std::uint32_t im[4][256] = {};
    // Round constants; index 0 is unused. 120 key words at most, 4 per
    // constant at least: 30 suffice.
    std::uint8_t rcon[30] = {};
};

constexpr Tables makeTables()
{
    Tables t;
    // Powers and logarithms of the generator 3 give the multiplicative
    // inverses.
    std::uint8_t powers[256] = {};
    std::uint8_t logs[256] = {};
    std::uint8_t x = 1;
    // 3 generates all 255 nonzero bytes, so each nonzero byte gets its log exactly once; exponents
    // are taken mod 255.
    for (int i = 0; i < 255; ++i) {
        powers[i] = x;
        logs[x] = std::uint8_t(i);
        x = gmul(x, 3);
    }
    for (int i = 0; i < 256; ++i) {
        // The inverse of a is 3^(255 - log a); 0 has no inverse and maps to 0. Example: i = 1 has
        // log 0, and powers[255 % 255] = 1.
        const std::uint8_t inverse = i == 0 ? 0 : powers[(255 - logs[i]) % 255];
        // This is the affine step of the S-box: the inverse XORed with its four left rotations and
        // the constant 0x63. For i = 0 it gives 0x63.
        const std::uint8_t s = std::uint8_t(inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^
                                            rotl8(inverse, 3) ^ rotl8(inverse, 4) ^ 0x63);
        t.sbox[i] = s;
        t.invSbox[s] = std::uint8_t(i);
    }
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t s = t.sbox[i];
        // These are the column words a byte s contributes after MixColumns: 2s, s, s, 3s from top
        // to bottom. te[k] is the same word rotated down k rows, for a byte coming from row k.
        const std::uint32_t e = word(gmul(s, 2), s, s, gmul(s, 3));
        const std::uint8_t v = t.invSbox[i];
        // The same for decryption, with the InvMixColumns coefficients on the inverse S-box
        // output.
        const std::uint32_t d = word(gmul(v, 14), gmul(v, 9), gmul(v, 13), gmul(v, 11));
        const std::uint8_t b = std::uint8_t(i);
        // im skips the S-box, so it applies InvMixColumns to raw key bytes.
        const std::uint32_t m = word(gmul(b, 14), gmul(b, 9), gmul(b, 13), gmul(b, 11));
        t.te[0][i] = e;
        t.td[0][i] = d;
        t.im[0][i] = m;
        for (int k = 1; k < 4; ++k) {
            t.te[k][i] = rotr32(e, 8 * k);
            t.td[k][i] = rotr32(d, 8 * k);
            t.im[k][i] = rotr32(m, 8 * k);
        }
    }
    // rcon[i] is x^(i-1): 1, 2, 4 up to 0x80, then 0x1b and 0x36 after reduction.
    std::uint8_t r = 1;
    for (int i = 1; i < 30; ++i) {
        t.rcon[i] = r;
        r = xtime(r);
    }
    return t;
}

// Being constexpr, the tables are evaluated by the compiler, so nothing is built at run time and
// no thread can race to build them.
constexpr Tables T = makeTables();

// The chaining value used when loadKey is given none.
constexpr unsigned char DefaultChain[32] = {};

std::uint32_t load32(const unsigned char *p)
{
    return word(p[0], p[1], p[2], p[3]);
}

void store32(unsigned char *p, std::uint32_t w)
{
    p[0] = std::uint8_t(w >> 24);
    p[1] = std::uint8_t(w >> 16);
    p[2] = std::uint8_t(w >> 8);
    p[3] = std::uint8_t(w);
}

std::uint32_t subWord(std::uint32_t w)
{
    // Applies SubBytes to each byte of a word, as the key schedule needs.
    return word(T.sbox[w >> 24], T.sbox[(w >> 16) & 0xff], T.sbox[(w >> 8) & 0xff], T.sbox[w & 0xff]);
}

std::uint32_t invMixColumn(std::uint32_t w)
{
    // Applies InvMixColumns to one column word through the byte-indexed im tables.
    return T.im[0][w >> 24] ^ T.im[1][(w >> 16) & 0xff] ^ T.im[2][(w >> 8) & 0xff] ^ T.im[3][w & 0xff];
}

// Row shifts of the state for 4, 6 and 8 columns.
void rowShifts(int columns, int &s1, int &s2, int &s3)
{
    // Row 0 never shifts; rows 1 to 3 shift by 1, 2 and 3 columns, or by 1, 3 and 4 for 8-column
    // blocks.
    s1 = 1;
    s2 = columns == 8 ? 3 : 2;
    s3 = columns == 8 ? 4 : 3;
}

bool validLength(int length)
{
    return length == 16 || length == 24 || length == 32;
}

// The round tables and S-box of one direction.
struct Direction {
    const std::uint32_t (&table)[4][256];
    const std::uint8_t (&box)[256];
};

// Each Direction binds its tables, so one cipher routine serves both directions.
const Direction Forward{T.te, T.sbox};
const Direction Inverse{T.td, T.invSbox};

// One 16-byte block through keys[0..rounds]: row k of column j comes from
// column j + k * Step (mod 4), Step 1 for ShiftRows, 3 for its inverse.
template <int Step, std::size_t Words>
void cipherBlock16(const Direction &d, const std::uint32_t (*keys)[Words], int rounds,
                   const unsigned char *in, unsigned char *out)
{
    // The block gets the initial round-key XOR, then rounds - 1 table rounds, then a last round of
    // S-box bytes only, because the last round has no MixColumns.
    std::uint32_t s[4];
    std::uint32_t t[4];
    for (int j = 0; j < 4; ++j)
        s[j] = load32(in + 4 * j) ^ keys[0][j];
    for (int r = 1; r < rounds; ++r) {
        const std::uint32_t *k = keys[r];
        for (int j = 0; j < 4; ++j) {
            // With Step 1 (encryption), rows 1 to 3 take columns j+1, j+2 and j+3, which is
            // ShiftRows. With Step 3 (decryption), they take j+3, j+6 and j+9, which are j+3, j+2
            // and j+1 mod 4: the right shift of InvShiftRows. The & 3 does the mod 4.
            t[j] = d.table[0][s[j] >> 24] ^ d.table[1][(s[(j + Step) & 3] >> 16) & 0xff] ^
                   d.table[2][(s[(j + 2 * Step) & 3] >> 8) & 0xff] ^
                   d.table[3][s[(j + 3 * Step) & 3] & 0xff] ^ k[j];
        }
        // The new state is built in t first, because each column reads four old columns.
        for (int j = 0; j < 4; ++j)
            s[j] = t[j];
    }
    const std::uint32_t *k = keys[rounds];
    for (int j = 0; j < 4; ++j) {
        // Last round: S-box bytes are picked with the same shifts, and no mixing table is used.
        const std::uint32_t v =
            word(d.box[s[j] >> 24], d.box[(s[(j + Step) & 3] >> 16) & 0xff],
                 d.box[(s[(j + 2 * Step) & 3] >> 8) & 0xff], d.box[s[(j + 3 * Step) & 3] & 0xff]);
        store32(out + 4 * j, v ^ k[j]);
    }
}

// One block of `columns` columns (at most Words) through keys[0..rounds]: row
// k of column j comes from column j + shift[k - 1] (mod columns).
template <std::size_t Words>
void cipherBlockGeneral(const Direction &d, const std::uint32_t (*keys)[Words], int rounds, int columns,
                        const int (&shift)[3], const unsigned char *in, unsigned char *out)
{
    // Same scheme as cipherBlock16, with % nb for the wraparound over 6 or 8 columns.
    const int nb = columns;
    std::uint32_t s[Words];
    std::uint32_t t[Words];
    for (int j = 0; j < nb; ++j)
        s[j] = load32(in + 4 * j) ^ keys[0][j];
    for (int r = 1; r < rounds; ++r) {
        for (int j = 0; j < nb; ++j) {
            // For encryption, shift holds the left shifts of rows 1 to 3; for decryption it holds
            // columns minus each, which turns them into right shifts. Example: 8 columns
            // decrypting gives 7, 5, 4.
            t[j] = d.table[0][s[j] >> 24] ^ d.table[1][(s[(j + shift[0]) % nb] >> 16) & 0xff] ^
                   d.table[2][(s[(j + shift[1]) % nb] >> 8) & 0xff] ^
                   d.table[3][s[(j + shift[2]) % nb] & 0xff] ^ keys[r][j];
        }
        for (int j = 0; j < nb; ++j)
            s[j] = t[j];
    }
    for (int j = 0; j < nb; ++j) {
        const std::uint32_t v =
            word(d.box[s[j] >> 24], d.box[(s[(j + shift[0]) % nb] >> 16) & 0xff],
                 d.box[(s[(j + shift[1]) % nb] >> 8) & 0xff], d.box[s[(j + shift[2]) % nb] & 0xff]);
        store32(out + 4 * j, v ^ keys[rounds][j]);
    }
}

} // namespace

AES::AES() = default;

AES::AES(const unsigned char *key, const unsigned char *chain, int keyLength, int blockSize)
{
    loadKey(key, chain, keyLength, blockSize);
}

AES::~AES() = default;

void AES::loadKey(const unsigned char *key, const unsigned char *chain, int keyLength, int blockSize)
{
    // A null key or a bad size returns before any member is touched, so an earlier key stays in
    // use.
    if (!key || !validLength(keyLength) || !validLength(blockSize))
        return;
    keyBytes = keyLength;
    blockBytes = blockSize;
    const int nk = keyLength / 4;
    const int nb = blockSize / 4;
    // The round count follows the larger of key words and block words: a 16-byte key and block
    // give 10, a 32-byte key gives 14.
    roundCount = 6 + (nk > nb ? nk : nb);
    // When no chain is given, the DefaultChain bytes are used; only blockSize bytes are copied.
    std::memcpy(chainBlock, chain ? chain : DefaultChain, std::size_t(blockSize));

    // Key schedule: nb words per round key, rounds + 1 round keys.
    const int total = nb * (roundCount + 1);
    std::uint32_t w[(MaxRounds + 1) * MaxWords] = {};
    for (int i = 0; i < nk; ++i)
        w[i] = load32(key + 4 * i);
    // Example: a 32-byte key with a 16-byte block gives nk 8, nb 4 and 60 words. Every nk-th word
    // is rotated one byte, substituted and gets a round constant. When there are more than six key
    // words, the word four past each of those is also substituted.
    for (int i = nk; i < total; ++i) {
        std::uint32_t temp = w[i - 1];
        if (i % nk == 0)
            temp = subWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t(T.rcon[i / nk]) << 24);
        else if (nk > 6 && i % nk == 4)
            temp = subWord(temp);
        w[i] = w[i - nk] ^ temp;
    }
    // Every slot is cleared first, so nothing from an earlier, larger key or block stays in the
    // unused words.
    for (int r = 0; r <= MaxRounds; ++r) {
        for (int j = 0; j < MaxWords; ++j) {
            encKeys[r][j] = 0;
            decKeys[r][j] = 0;
        }
    }
    for (int r = 0; r <= roundCount; ++r) {
        for (int j = 0; j < nb; ++j)
            encKeys[r][j] = w[r * nb + j];
    }
    // The equivalent inverse cipher: round keys in reverse order, the inner
    // ones passed through InvMixColumns, so deciphering a block needs no
    // InvMixColumns of its own.
    for (int r = 0; r <= roundCount; ++r) {
        for (int j = 0; j < nb; ++j) {
            const std::uint32_t k = encKeys[roundCount - r][j];
            // The first and last decryption keys are the last and first encryption keys unchanged,
            // since they meet the state outside the mixed rounds.
            decKeys[r][j] = (r == 0 || r == roundCount) ? k : invMixColumn(k);
        }
    }
    keyLoaded = true;
}

void AES::encryptBlock(const unsigned char *in, unsigned char *out)
{
    // 16-byte blocks take the unrolled path; 24- and 32-byte blocks take the general one.
    if (blockBytes == 16)
        encryptBlock16(in, out);
    else
        encryptBlockGeneral(in, out);
}

void AES::decryptBlock(const unsigned char *in, unsigned char *out)
{
    if (blockBytes == 16)
        decryptBlock16(in, out);
    else
        decryptBlockGeneral(in, out);
}

void AES::safeEncryptBlock(const unsigned char *in, unsigned char *out)
{
    // The safe variants do nothing before a key is loaded; the plain calls do not check.
    if (keyLoaded)
        encryptBlock(in, out);
}

void AES::safeDecryptBlock(const unsigned char *in, unsigned char *out)
{
    if (keyLoaded)
        decryptBlock(in, out);
}

void AES::encryptBlock16(const unsigned char *in, unsigned char *out)
{
    cipherBlock16<1>(Forward, encKeys, roundCount, in, out);
}

void AES::decryptBlock16(const unsigned char *in, unsigned char *out)
{
    cipherBlock16<3>(Inverse, decKeys, roundCount, in, out);
}

void AES::encryptBlockGeneral(const unsigned char *in, unsigned char *out)
{
    const int nb = blockBytes / 4;
    int c1 = 0, c2 = 0, c3 = 0;
    rowShifts(nb, c1, c2, c3);
    const int shift[3] = {c1, c2, c3};
    cipherBlockGeneral(Forward, encKeys, roundCount, nb, shift, in, out);
}

void AES::decryptBlockGeneral(const unsigned char *in, unsigned char *out)
{
    const int nb = blockBytes / 4;
    int c1 = 0, c2 = 0, c3 = 0;
    rowShifts(nb, c1, c2, c3);
    const int shift[3] = {nb - c1, nb - c2, nb - c3};
    cipherBlockGeneral(Inverse, decKeys, roundCount, nb, shift, in, out);
}

void AES::xorBlock(unsigned char *buffer, const unsigned char *data) const
{
    for (int i = 0; i < blockBytes; ++i)
        buffer[i] ^= data[i];
}

void AES::safeXorBlock(unsigned char *buffer, const unsigned char *data) const
{
    if (keyLoaded)
        xorBlock(buffer, data);
}

void AES::encrypt(const char *plain, char *out, std::size_t n, int mode)
{
    const std::size_t b = std::size_t(blockBytes);
    // Nothing is written unless a key is loaded and n is a positive whole number of blocks.
    if (!keyLoaded || !plain || n == 0 || n % b != 0)
        return;
    // The plaintext is read up to its terminating zero, not n bytes.
    const std::size_t length = std::strlen(plain);
    // Padding always adds at least one byte. Example with 16-byte blocks: length 5 pads to 16 with
    // eleven bytes of value 11, while length 16 pads to 32 with sixteen bytes of value 16.
    const std::size_t padded = (length / b + 1) * b;
    // More blocks than the padded text holds would be read from beyond it.
    if (n > padded)
        return;
    std::vector<unsigned char> text(padded);
    std::memcpy(text.data(), plain, length);
    const unsigned char pad = static_cast<unsigned char>(b - length % b);
    for (std::size_t i = length; i < padded; ++i)
        text[i] = pad;

    unsigned char *dst = reinterpret_cast<unsigned char *>(out);
    unsigned char block[32];
    // Only the first n bytes of the padded text are ciphered.
    for (std::size_t pos = 0; pos < n; pos += b) {
        const unsigned char *src = text.data() + pos;
        // In CBC, the plain block is XORed into the chain and ciphered, and the result is both the
        // output and the new chain. The chain is a member, so a later call continues from where
        // this one stopped.
        if (mode == CBC) {
            xorBlock(chainBlock, src);
            encryptBlock(chainBlock, block);
            std::memcpy(chainBlock, block, b);
            std::memcpy(dst + pos, block, b);
        } else if (mode == CFB) {
            // In CFB, the chain is ciphered into a keystream block, and the plain block is XORed
            // into it.
            encryptBlock(chainBlock, block);
            xorBlock(block, src);
            std::memcpy(chainBlock, block, b);
            std::memcpy(dst + pos, block, b);
        } else {
            // Any other mode ciphers each block alone.
            encryptBlock(src, block);
            std::memcpy(dst + pos, block, b);
        }
    }
}

void AES::decrypt(const char *cipher, char *out, std::size_t n, int mode)
{
    const std::size_t b = std::size_t(blockBytes);
    if (!keyLoaded || !cipher || n == 0 || n % b != 0)
        return;
    const unsigned char *src = reinterpret_cast<const unsigned char *>(cipher);
    unsigned char *dst = reinterpret_cast<unsigned char *>(out);
    unsigned char in[32];
    unsigned char block[32];
    for (std::size_t pos = 0; pos < n; pos += b) {
        // A copy of the input block, so that out may be the cipher buffer.
        std::memcpy(in, src + pos, b);
        if (mode == CBC) {
            // In CBC, the deciphered block is XORed with the previous cipher block, and the
            // current cipher block becomes the chain.
            decryptBlock(in, block);
            xorBlock(block, chainBlock);
            std::memcpy(chainBlock, in, b);
        } else if (mode == CFB) {
            // CFB deciphers with the forward cipher, because the keystream is the enciphered
            // chain, as in encrypt.
            encryptBlock(chainBlock, block);
            xorBlock(block, in);
            std::memcpy(chainBlock, in, b);
        } else {
            decryptBlock(in, block);
        }
        std::memcpy(dst + pos, block, b);
    }

    // Padding removal. The accepted range stays 1 to 22 whatever the block
    // size, as existing enciphered values expect.
    const int p = static_cast<signed char>(dst[n - 1]);
    // The last byte is read as signed, so 128 or more becomes negative and is rejected. A rejected
    // value leaves the output as deciphered, padding included.
    if (p < 1 || p > 22 || std::size_t(p) > n)
        return;
    // The pad bytes are zeroed rather than cut, so for the caller the text ends at its first zero.
    // Example: p 3 needs the two bytes before the last to be 3 as well.
    dst[n - 1] = 0;
    for (int i = 1; i < p; ++i) {
        unsigned char &c = dst[n - 1 - std::size_t(i)];
        if (c != p) {
            // A mismatch wipes the whole output.
            std::memset(dst, 0, n);
            std::fputs("remove padding failed!\n", stdout);
            std::fflush(stdout);
            return;
        }
        c = 0;
    }
}

QByteArray AESEncrypt(const QByteArray &plain, const QString &keyText)
{
    logLine(LineEncrypt, "AESEncrypt");
    // The key is the first 32 Latin-1 bytes of the text; a shorter text gives an empty result.
    const QByteArray key = keyText.toLatin1();
    if (key.size() < 32)
        return QByteArray();
    AES aes(reinterpret_cast<const unsigned char *>(key.constData()), nullptr, 32, 16);
    char out[16] = {};
    // Exactly one block is ciphered. A 5-byte text becomes one block padded with eleven bytes of
    // value 11, while a text of 16 bytes or more has only its first 16 bytes ciphered.
    aes.encrypt(plain.constData(), out, 16, AES::ECB);
    return QByteArray(out, int(qstrnlen(out, sizeof out)));
}

QByteArray AESDecrypt(const QByteArray &cipher, const QString &keyText)
{
    const QByteArray key = keyText.toLatin1();
    if (key.size() < 32)
        return QByteArray();
    AES aes(reinterpret_cast<const unsigned char *>(key.constData()), nullptr, 32, 16);
    char in[16] = {};
    // At most 16 input bytes are used, and a shorter cipher is zero-filled to a block.
    std::memcpy(in, cipher.constData(), std::size_t(qMin(cipher.size(), 16)));
    char out[16] = {};
    aes.decrypt(in, out, 16, AES::ECB);
    // The zeroed padding ends the text, so the result is the plaintext without its padding.
    return QByteArray(out, int(qstrnlen(out, sizeof out)));
}
