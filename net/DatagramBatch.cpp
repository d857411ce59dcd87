/*
 * Builds each slot once: a header whose single iovec covers that slot's 65536 bytes of storage and
 * whose name points at that slot's sockaddr_in, so receive() is one recvmmsg call.
 */
#include "DatagramBatch.h"

#include <arpa/inet.h>

DatagramBatch::DatagramBatch(int count)
    : storage_(new char[size_t(count) * slotBytes]), headers_(size_t(count)), vectors_(size_t(count)),
      senders_(size_t(count))
{
    for (size_t i = 0; i < size_t(count); ++i) {
        vectors_[i].iov_base = storage_.get() + i * slotBytes;
        vectors_[i].iov_len = slotBytes;
        headers_[i].msg_hdr.msg_iov = &vectors_[i];
        headers_[i].msg_hdr.msg_iovlen = 1;
        headers_[i].msg_hdr.msg_name = &senders_[i];
    }
}

int DatagramBatch::receive(int fd)
{
    // recvmmsg overwrites these fields, so they are reset before every call; AF_UNSPEC makes
    // senderIPv4() and senderPort() give 0 for a slot with no IPv4 sender.
    for (size_t i = 0; i < headers_.size(); ++i) {
        headers_[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        headers_[i].msg_hdr.msg_flags = 0;
        headers_[i].msg_len = 0;
        senders_[i].sin_family = AF_UNSPEC;
    }
    const int got = ::recvmmsg(fd, headers_.data(), unsigned(headers_.size()), MSG_DONTWAIT, nullptr);
    // A failure, such as -1 on an empty socket, reads as 0 datagrams.
    return got > 0 ? got : 0;
}

quint32 DatagramBatch::senderIPv4(int i) const
{
    const sockaddr_in &from = senders_[size_t(i)];
    return from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
}

quint16 DatagramBatch::senderPort(int i) const
{
    const sockaddr_in &from = senders_[size_t(i)];
    return from.sin_family == AF_INET ? ntohs(from.sin_port) : 0;
}
