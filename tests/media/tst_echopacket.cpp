#include "IcmpProbe.h"

#include <QtTest>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

// The reachability check's packets, without sockets: the echo request it
// sends and which received packets count as its reply.
class TstEchoPacket : public QObject
{
    Q_OBJECT
private slots:
    void requestLayout();
    void checksumMatchesTheStandardSum_data();
    void checksumMatchesTheStandardSum();
    void identifierFromThreadId_data();
    void identifierFromThreadId();
    void sequenceIsSharedAndAtomic();
    void replies_data();
    void replies();
};

namespace
{
// RFC 1071 over the bytes read as big-endian words, the textbook way.
quint16 referenceSum(const QByteArray &bytes)
{
    quint32 sum = 0;
    for (int i = 0; i < bytes.size(); i += 2) {
        const quint32 hi = quint8(bytes.at(i));
        const quint32 lo = i + 1 < bytes.size() ? quint8(bytes.at(i + 1)) : 0;
        sum += (hi << 8) | lo;
    }
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

quint16 bigEndianAt(const QByteArray &b, int at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

quint16 hostOrderAt(const QByteArray &b, int at)
{
    quint16 v = 0;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

// An IPv4 header of ihl 32-bit words (options zero) in front of an ICMP
// message of the given type and identifier (host byte order, as sent).
QByteArray rawPacket(int ihl, quint8 type, quint16 identifier, int icmpBytes = 40, int version = 4)
{
    QByteArray p(ihl * 4, '\0');
    p[0] = char((version << 4) | (ihl & 0x0f));
    QByteArray icmp = IcmpProbe::echoRequest(identifier, 1);
    icmp[0] = char(type);
    p += icmp.left(icmpBytes);
    return p;
}
} // namespace

void TstEchoPacket::requestLayout()
{
    const QByteArray p = IcmpProbe::echoRequest(0x1234, 0x0007);
    QCOMPARE(p.size(), 40);
    QCOMPARE(quint8(p.at(0)), quint8(8));
    QCOMPARE(quint8(p.at(1)), quint8(0));
    // Identifier and sequence number in the host's byte order.
    QCOMPARE(hostOrderAt(p, 4), quint16(0x1234));
    QCOMPARE(hostOrderAt(p, 6), quint16(0x0007));
    QCOMPARE(p.mid(8, 8), QByteArray("Zarvelin"));
    QCOMPARE(p.mid(16), QByteArray(24, '\0'));
    // The stored checksum is the one a receiver checks: the sum over the
    // whole packet comes out 0.
    QCOMPARE(IcmpProbe::checksum(p), quint16(0));
    QByteArray zeroed = p;
    zeroed[2] = 0;
    zeroed[3] = 0;
    QCOMPARE(bigEndianAt(p, 2), referenceSum(zeroed));
}

void TstEchoPacket::checksumMatchesTheStandardSum_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("rfc 1071 example") << QByteArray::fromHex("0001f203f4f5f6f7");
    QTest::newRow("odd length") << QByteArray::fromHex("0001f203f4f5f6");
    QTest::newRow("carry folds twice") << QByteArray(64, '\xff');
    QTest::newRow("empty") << QByteArray();
}

void TstEchoPacket::checksumMatchesTheStandardSum()
{
    QFETCH(QByteArray, bytes);
    // Stored in the host's order, it reads big-endian as the reference.
    const quint16 sum = IcmpProbe::checksum(bytes);
    QByteArray stored(2, '\0');
    std::memcpy(stored.data(), &sum, 2);
    QCOMPARE(bigEndianAt(stored, 0), referenceSum(bytes));
}

void TstEchoPacket::identifierFromThreadId_data()
{
    QTest::addColumn<quint32>("threadId");
    QTest::addColumn<quint16>("identifier");
    QTest::newRow("small") << quint32(4321) << quint16(4321);
    QTest::newRow("above 16 bits") << quint32(0x00012345) << quint16(0x2346);
    QTest::newRow("sum wraps") << quint32(0x0001ffff) << quint16(0x0000);
    QTest::newRow("32-bit wrap") << quint32(0xffff0001) << quint16(0x0000);
}

void TstEchoPacket::identifierFromThreadId()
{
    QFETCH(quint32, threadId);
    QFETCH(quint16, identifier);
    QCOMPARE(IcmpProbe::identifierOf(threadId), identifier);
}

void TstEchoPacket::sequenceIsSharedAndAtomic()
{
    constexpr int Threads = 8;
    constexpr int PerThread = 4000;
    std::vector<std::vector<quint16>> taken(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&taken, t] {
            for (int i = 0; i < PerThread; ++i)
                taken[size_t(t)].push_back(IcmpProbe::nextSequence());
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::set<quint16> all;
    for (const auto &list : taken)
        all.insert(list.begin(), list.end());
    // 32000 numbers, far below the 16-bit wrap: every one is different.
    QCOMPARE(int(all.size()), Threads * PerThread);
}

void TstEchoPacket::replies_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<bool>("withIpHeader");
    QTest::addColumn<bool>("accepted");
    const quint16 id = 0xbeef;
    QTest::newRow("raw reply") << rawPacket(5, 0, id) << true << true;
    QTest::newRow("raw reply, other identifier") << rawPacket(5, 0, 0xbeee) << true << false;
    QTest::newRow("raw echo request (own, on loopback)") << rawPacket(5, 8, id) << true << false;
    QTest::newRow("raw unreachable") << rawPacket(5, 3, id) << true << false;
    // A header with options: the reply starts at byte 24, not 20.
    QTest::newRow("raw reply, 24-byte header") << rawPacket(6, 0, id) << true << true;
    // Read with a fixed 20-byte header, the option byte 20 would pass for
    // the type "echo reply" and the ICMP type and code for the identifier.
    QByteArray misread = rawPacket(6, 0, id);
    misread[20] = 0;
    misread[24] = char(0xef);
    misread[25] = char(0xbe);
    QTest::newRow("raw, options misread as a reply") << misread << true << false;
    QTest::newRow("raw reply, ICMP header cut") << rawPacket(5, 0, id, 7) << true << false;
    QTest::newRow("raw reply, ICMP header just there") << rawPacket(5, 0, id, 8) << true << true;
    QTest::newRow("raw, shorter than an IP header") << rawPacket(5, 0, id).left(19) << true << false;
    QTest::newRow("raw, header length below 20") << rawPacket(4, 0, id) << true << false;
    QTest::newRow("raw, not IPv4") << rawPacket(5, 0, id, 40, 6) << true << false;
    QTest::newRow("datagram reply") << rawPacket(5, 0, id).mid(20) << false << true;
    QTest::newRow("datagram reply, other identifier") << rawPacket(5, 0, 1).mid(20) << false << false;
    QTest::newRow("datagram reply, cut") << rawPacket(5, 0, id).mid(20, 6) << false << false;
    QTest::newRow("empty") << QByteArray() << false << false;
}

void TstEchoPacket::replies()
{
    QFETCH(QByteArray, packet);
    QFETCH(bool, withIpHeader);
    QFETCH(bool, accepted);
    QCOMPARE(IcmpProbe::isEchoReply(packet.constData(), packet.size(), withIpHeader, 0xbeef), accepted);
}

QTEST_GUILESS_MAIN(TstEchoPacket)
#include "tst_echopacket.moc"
