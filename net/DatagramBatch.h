#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

// Room for a batch of datagrams taken from a socket in one system call
// (recvmmsg), allocated once and reused for every call. Each slot is larger
// than any UDP datagram, so none is cut short. The room is not cleared: only
// the bytes a datagram wrote are ever read, and pages that no datagram has
// reached yet cost nothing.
class DatagramBatch
{
public:
    static constexpr int slotBytes = 65536;

    explicit DatagramBatch(int count);

    int capacity() const { return int(headers_.size()); }
    // Takes up to capacity() datagrams already waiting on the non-blocking
    // socket `fd`, without waiting. Returns how many (0 when none are
    // waiting or the call fails).
    int receive(int fd);

    // Datagram `i` of the last receive().
    const char *data(int i) const { return storage_.get() + size_t(i) * slotBytes; }
    int size(int i) const { return int(headers_[size_t(i)].msg_len); }
    // The sender's IPv4 address in host order; 0 for another family.
    quint32 senderIPv4(int i) const;
    quint16 senderPort(int i) const;

private:
    std::unique_ptr<char[]> storage_;
    std::vector<mmsghdr> headers_;
    std::vector<iovec> vectors_;
    std::vector<sockaddr_in> senders_;
};
