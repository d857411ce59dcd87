#include "DatagramRecorder.h"

#include <QStringList>

qint64 DatagramRecorder::writeDatagram(UdpChannel channel, const QByteArray &data,
                                       const QHostAddress &address, quint16 port)
{
    const qint64 ns = clock_.nsecsElapsed();
    sent_.append(SentDatagram{channel, data, address, port, ns / 1000000, ns});
    return result_ == -2 ? data.size() : result_;
}

QList<SentDatagram> DatagramRecorder::take()
{
    QList<SentDatagram> all = sent_;
    sent_.clear();
    return all;
}

QStringList DatagramRecorder::texts() const
{
    QStringList out;
    for (const SentDatagram &d : sent_)
        out.append(d.text());
    return out;
}
