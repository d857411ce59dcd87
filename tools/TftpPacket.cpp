/*
 * Encodes and decodes TFTP packets as byte arrays without keeping state. The builders write a
 * two-byte opcode followed by big-endian block numbers or zero-terminated Latin-1 texts, and parse
 * reverses this into one TftpPacket whose opcode stays Invalid unless the datagram is well formed.
 * Option pairs from requests and option acknowledgements go through readOptions, which keeps only
 * known names with numbers in range.
 */
#include "TftpPacket.h"

#include <QList>

namespace
{

void appendText(QByteArray &out, const QByteArray &text)
{
    out.append(text);
    out.append('\0');
}

void appendNumber(QByteArray &out, qint64 value)
{
    appendText(out, QByteArray::number(value));
}

QByteArray opcodeBytes(int opcode)
{
    QByteArray out(2, '\0');
    // The high byte stays zero, so only opcodes up to 255 can be encoded.
    out[1] = char(opcode);
    return out;
}

quint16 readBlock(const QByteArray &d)
{
    return quint16((quint8(d.at(2)) << 8) | quint8(d.at(3)));
}

// The zero-terminated texts after the opcode; a last text without its zero
// counts as well.
QList<QByteArray> texts(const QByteArray &d)
{
    // For "a\0octet\0" after the opcode, split yields a, octet and an empty last part, which is
    // dropped; "a\0octet" keeps both of its parts.
    QList<QByteArray> parts = d.mid(2).split('\0');
    if (d.size() > 2 && d.endsWith('\0'))
        parts.removeLast();
    return parts;
}

// Name and value pairs from position first on; unknown names and values that
// are no usable number are skipped with their pair.
TftpPacket::Options readOptions(const QList<QByteArray> &parts, int first)
{
    TftpPacket::Options o;
    // A name left without a value is ignored, names are compared case-insensitively, and a
    // repeated option overrides the earlier one.
    for (int i = first; i + 1 < parts.size(); i += 2) {
        const QByteArray name = parts.at(i).toLower();
        bool ok = false;
        const qint64 value = parts.at(i + 1).toLongLong(&ok);
        if (!ok)
            continue;
        if (name == "blksize") {
            o.blockSize = TftpPacket::clampBlockSize(value);
        } else if (name == "timeout") {
            if (value >= TftpPacket::minTimeout && value <= TftpPacket::maxTimeout)
                o.timeout = int(value);
        } else if (name == "tsize") {
            if (value >= 0)
                o.transferSize = value;
        }
    }
    return o;
}

} // namespace

int TftpPacket::clampBlockSize(qint64 size)
{
    // A request for 70000 bytes gives 65464, and one for 4 gives 8.
    return int(qBound<qint64>(minBlockSize, size, maxBlockSize));
}

TftpPacket TftpPacket::parse(const QByteArray &d)
{
    TftpPacket p;
    // The size check also guarantees that bytes 2 and 3 exist for readBlock and for the error
    // code.
    if (d.size() < minPacketSize || d.at(0) != '\0')
        return p;
    const int op = quint8(d.at(1));
    switch (op) {
    case Rrq:
    case Wrq: {
        const QList<QByteArray> parts = texts(d);
        // A request needs a non-empty file name and a mode; options may be absent.
        if (parts.size() < 2 || parts.at(0).isEmpty())
            return p;
        p.fileName = QString::fromLatin1(parts.at(0));
        p.mode = QString::fromLatin1(parts.at(1));
        p.options = readOptions(parts, 2);
        break;
    }
    case Data:
        p.block = readBlock(d);
        p.payload = d.mid(4);
        break;
    case Ack:
        p.block = readBlock(d);
        break;
    case Error: {
        // Only the low byte of the code field is read, so code 0x0101 parses as 1.
        p.errorCode = quint8(d.at(3));
        const QByteArray rest = d.mid(4);
        const int end = rest.indexOf('\0');
        // The message runs to the first zero byte, or to the end of the datagram when no zero is
        // present.
        p.errorMessage = QString::fromLatin1(end < 0 ? rest : rest.left(end));
        break;
    }
    case Oack:
        p.options = readOptions(texts(d), 0);
        break;
    default:
        return p;
    }
    // The opcode is set only after its fields were read, so every early return leaves it Invalid.
    p.opcode = Opcode(op);
    return p;
}

QByteArray TftpPacket::request(int opcode, const QString &fileName, int blockSize)
{
    QByteArray out = opcodeBytes(opcode);
    appendText(out, fileName.toLatin1());
    appendText(out, "octet");
    appendText(out, "blksize");
    appendNumber(out, blockSize);
    return out;
}

QByteArray TftpPacket::data(quint16 block, const QByteArray &bytes)
{
    QByteArray out = opcodeBytes(Data);
    out.append(char(block >> 8));
    out.append(char(block & 0xff));
    out.append(bytes);
    return out;
}

QByteArray TftpPacket::ack(quint16 block)
{
    QByteArray out = opcodeBytes(Ack);
    out.append(char(block >> 8));
    out.append(char(block & 0xff));
    return out;
}

// Code 1 with the message "x" gives the bytes 00 05 00 01 78 00.
QByteArray TftpPacket::error(int code, const QString &message)
{
    QByteArray out = opcodeBytes(Error);
    out.append('\0');
    out.append(char(code & 0xff));
    appendText(out, message.toLatin1());
    return out;
}

QByteArray TftpPacket::oack(const Options &o)
{
    QByteArray out = opcodeBytes(Oack);
    // The block size is written only when positive, while timeout and transfer size treat -1 as
    // not given.
    if (o.blockSize > 0) {
        appendText(out, "blksize");
        appendNumber(out, o.blockSize);
    }
    if (o.timeout != -1) {
        appendText(out, "timeout");
        appendNumber(out, o.timeout);
    }
    if (o.transferSize != -1) {
        appendText(out, "tsize");
        appendNumber(out, o.transferSize);
    }
    return out;
}

QString TftpPacket::errorText(int code)
{
    // Codes 0 to 10 have texts, each ending in a newline; any other code gives "unknown error".
    switch (code) {
    case 0:
        return QStringLiteral("Not defined\n");
    case 1:
        return QStringLiteral("File not found\n");
    case 2:
        return QStringLiteral("Access violation\n");
    case 3:
        return QStringLiteral("Disk full\n");
    case 4:
        return QStringLiteral("Illegal TFTP operation\n");
    case 5:
        return QStringLiteral("Unknown port\n");
    case 6:
        return QStringLiteral("file already exists\n");
    case 7:
        return QStringLiteral("No such user\n");
    case 8:
        return QStringLiteral("Time out\n");
    case 9:
        return QStringLiteral("Read file error\n");
    case 10:
        return QStringLiteral("Can't create file\n");
    default:
        return QStringLiteral("unknown error\n");
    }
}
