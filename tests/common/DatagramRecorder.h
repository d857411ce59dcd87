#pragma once

#include "DatagramSink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

// One datagram the core object would have sent.
struct SentDatagram {
    UdpChannel channel = UdpChannel::Send;
    QByteArray data;
    QHostAddress address;
    quint16 port = 0;
    // Milliseconds since the recorder was made (monotonic clock), and the
    // same in nanoseconds for spacing checks finer than a millisecond.
    qint64 msecs = 0;
    qint64 nsecs = 0;

    QString text() const { return QString::fromLatin1(data); }
    QString to() const { return QStringLiteral("%1:%2").arg(address.toString()).arg(port); }
};

// A datagram sink that keeps what is written, with time stamps, instead of
// putting it on the network. Install it with ImServerApi::setDatagramSink or
// NodeWire::setSink. It takes writes from any thread (the lanes' sender
// writes from its own).
class DatagramRecorder : public DatagramSink
{
public:
    DatagramRecorder() { clock_.start(); }

    qint64 writeDatagram(UdpChannel channel, const QByteArray &data, const QHostAddress &address,
                         quint16 port) override;

    QList<SentDatagram> sent() const;
    QList<SentDatagram> take();
    void clear();
    // Texts (Latin-1) of the datagrams sent so far.
    QStringList texts() const;
    // What a write answers; the byte count by default.
    void setResult(qint64 result);

private:
    mutable std::mutex lock_;
    QElapsedTimer clock_;
    QList<SentDatagram> sent_;
    qint64 result_ = -2;
};
