#pragma once

#include <QString>
#include <QVariantMap>

// Query and answer templates of level meters, as the widget parser hands
// them over, and the namespace's ping settings.
namespace MeterFixture
{
inline QVariantMap query(const QString &ip, int port, const QString &data, int time, bool hex = false)
{
    return {{"ip", ip},
            {"port", QString::number(port)},
            {"hex", hex ? "1" : "0"},
            {"time", QString::number(time)},
            {"key", ""},
            {"data", data}};
}

inline QVariantMap answer(const QString &group, int port, const QString &data, const QString &key,
                          bool hex = false)
{
    return {
        {"ip", group}, {"port", QString::number(port)}, {"hex", hex ? "1" : "0"}, {"time", ""}, {"key", key},
        {"data", data}};
}

// Opens or closes the ICMP datagram socket to every group of this network
// namespace (net.ipv4.ping_group_range belongs to the namespace).
bool setPingGroupRange(bool open);
// Drops CAP_NET_RAW from the calling thread's effective set (the kernel
// keeps capabilities per thread).
bool dropNetRawInThisThread();
} // namespace MeterFixture
