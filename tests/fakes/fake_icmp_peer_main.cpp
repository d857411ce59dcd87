// A host that answers ICMP echo requests only with packets that must not
// count as its reply: an echo reply with another identifier (three times)
// and an echo reply cut to 4 bytes; a request to its second address
// 192.0.2.3 also gets the right reply, but sent from its first address
// 192.0.2.2. Its own kernel answers nothing (icmp_echo_ignore_all=1, set in
// its namespace only). Run by the
// two-namespace runner as the peer; a test fixture, not part of the product.
#include "IcmpProbe.h"
#include "NetnsGuard.h"
#include "PeerReady.h"

#include <QByteArray>
#include <QFile>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
QByteArray withChecksum(QByteArray packet)
{
    packet[2] = 0;
    packet[3] = 0;
    const quint16 sum = IcmpProbe::checksum(packet);
    std::memcpy(packet.data() + 2, &sum, 2);
    return packet;
}

void sendTo(int fd, const QByteArray &packet, const sockaddr_in &to)
{
    ::sendto(fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to),
             sizeof(to));
}
} // namespace

int main()
{
    NetnsGuard::require();
    QFile ignore(QStringLiteral("/proc/sys/net/ipv4/icmp_echo_ignore_all"));
    if (!ignore.open(QIODevice::WriteOnly) || ignore.write("1\n") != 2) {
        std::fprintf(stderr, "fake icmp peer: cannot set icmp_echo_ignore_all\n");
        return 1;
    }
    ignore.close();
    const int fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (fd < 0) {
        std::perror("fake icmp peer: raw socket");
        return 1;
    }
    PeerReady::announce();
    char buffer[2048];
    for (;;) {
        sockaddr_in from{};
        socklen_t fromSize = sizeof(from);
        const ssize_t n =
            ::recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (n < 0)
            return 1;
        const int header = (quint8(buffer[0]) & 0x0f) * 4;
        if (n < header + 8 || quint8(buffer[header]) != 8)
            continue;
        QByteArray echo(buffer + header, int(n - header));
        echo[0] = 0; // echo reply
        QByteArray otherId = echo;
        otherId[4] = char(otherId[4] ^ 0x5a);
        otherId[5] = char(otherId[5] ^ 0xa5);
        otherId = withChecksum(otherId);
        for (int i = 0; i < 3; ++i)
            sendTo(fd, otherId, from);
        sendTo(fd, echo.left(4), from);
        // The destination of the request, in the IPv4 header.
        if (quint8(buffer[16]) == 192 && quint8(buffer[17]) == 0 && quint8(buffer[18]) == 2 &&
            quint8(buffer[19]) == 3)
            sendTo(fd, withChecksum(echo), from);
    }
}
