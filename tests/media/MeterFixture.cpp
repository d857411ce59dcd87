/*
 * Implements the two helpers declared in MeterFixture.h: one rewrites this network namespace's
 * ping group range, the other clears CAP_NET_RAW from the calling thread's effective capability
 * set.
 */
#include "MeterFixture.h"

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace MeterFixture
{

bool setPingGroupRange(bool open)
{
    QFile f(QStringLiteral("/proc/sys/net/ipv4/ping_group_range"));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The range "0 2147483647" lets every group open ICMP datagram sockets; "1 0" has its low
    // bound above its high bound, so it admits no group.
    const QByteArray range = open ? QByteArray("0 2147483647\n") : QByteArray("1 0\n");
    return f.write(range) == range.size();
}

bool dropNetRawInThisThread()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    // Capabilities come as two 32-bit words, so CAP_NET_RAW / 32 picks the word and % 32 the bit
    // inside it.
    data[CAP_NET_RAW / 32].effective &= ~(1u << (CAP_NET_RAW % 32));
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace MeterFixture
