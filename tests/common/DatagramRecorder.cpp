/*
 * Records each datagram under one mutex with a time stamp from the recorder's own monotonic clock.
 * Readers get a copy of the list, and take() copies and empties it under the same lock. setResult
 * changes what later writes answer.
 */
#include "DatagramRecorder.h"

#include <QStringList>

qint64 DatagramRecorder::writeDatagram(UdpChannel channel, const QByteArray &data,
                                       const QHostAddress &address, quint16 port)
{
    std::lock_guard<std::mutex> locker(lock_);
    const qint64 ns = clock_.nsecsElapsed();
    sent_.append(SentDatagram{channel, data, address, port, ns / 1000000, ns});
    // -2 marks "no result set": until setResult is called, a write answers the full size, e.g. 12
    // for a 12-byte datagram.
    return result_ == -2 ? data.size() : result_;
}

QList<SentDatagram> DatagramRecorder::sent() const
{
    std::lock_guard<std::mutex> locker(lock_);
    return sent_;
}

QList<SentDatagram> DatagramRecorder::take()
{
    std::lock_guard<std::mutex> locker(lock_);
    QList<SentDatagram> all = sent_;
    sent_.clear();
    return all;
}

void DatagramRecorder::clear()
{
    std::lock_guard<std::mutex> locker(lock_);
    sent_.clear();
}

void DatagramRecorder::setResult(qint64 result)
{
    std::lock_guard<std::mutex> locker(lock_);
    result_ = result;
}

QStringList DatagramRecorder::texts() const
{
    QStringList out;
    for (const SentDatagram &d : sent())
        out.append(d.text());
    return out;
}
