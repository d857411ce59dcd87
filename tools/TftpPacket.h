#pragma once

#include <QByteArray>
#include <QString>

// TFTP packets (network byte order, texts Latin-1 and zero-terminated) as
// pure functions: builders for every packet the peer sends and one parser
// for what it receives. Option values are checked here, so the transfer
// state machine sees only usable numbers.
class TftpPacket
{
public:
    enum Opcode { Invalid = 0, Rrq = 1, Wrq = 2, Data = 3, Ack = 4, Error = 5, Oack = 6 };

    static constexpr int defaultBlockSize = 512;
    static constexpr int minBlockSize = 8;
    static constexpr int maxBlockSize = 65464;
    static constexpr int minTimeout = 1;
    static constexpr int maxTimeout = 255;
    // Shorter datagrams are no TFTP packet.
    static constexpr int minPacketSize = 4;

    // Options of a request or an option acknowledgement; -1: not given.
    struct Options {
        int blockSize = -1;
        int timeout = -1;
        qint64 transferSize = -1;
        // At least one known option was given.
        bool present() const { return blockSize != -1 || timeout != -1 || transferSize != -1; }
    };

    // One parsed packet. Fields not carried by its opcode keep their defaults.
    Opcode opcode = Invalid;
    quint16 block = 0;    // DATA, ACK
    QByteArray payload;   // DATA
    int errorCode = 0;    // ERROR: the low byte of the code field
    QString errorMessage; // ERROR
    QString fileName;     // RRQ, WRQ
    QString mode;         // RRQ, WRQ
    Options options;      // RRQ, WRQ, OACK

    // Parses a received datagram; a datagram that is no well-formed packet
    // yields opcode Invalid.
    static TftpPacket parse(const QByteArray &datagram);

    // RRQ (1) or WRQ (2): name, mode "octet" and "blksize" with the size.
    static QByteArray request(int opcode, const QString &fileName, int blockSize);
    static QByteArray data(quint16 block, const QByteArray &bytes);
    static QByteArray ack(quint16 block);
    static QByteArray error(int code, const QString &message);
    // OACK with the options that are set, in the order "blksize", "timeout",
    // "tsize".
    static QByteArray oack(const Options &options);

    // Text shown for a received error code.
    static QString errorText(int code);

    // Keeps a block size inside the range a peer may ask for.
    static int clampBlockSize(qint64 size);
};
