#pragma once

#include "FakeUdpPeer.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A test stand-in for a device that level meters poll: it records every
// query that reaches its address and port, with the time it came, and sends
// answers to a group or address of the test's choosing from the same
// address. Not part of the product.
class FakeLevelDevice : public FakeUdpPeer
{
    Q_OBJECT
public:
    // A query as it came: its bytes and, in `at`, when it was read on the
    // wall clock.
    using Query = Datagram;

    FakeLevelDevice(const QString &address, quint16 port, QObject *parent = nullptr);

    bool open();
    const QList<Query> &queries() const { return datagrams(); }
    bool answer(const QByteArray &data, const QString &to, quint16 port);

signals:
    void queried(QByteArray data);

protected:
    void handle(const Datagram &d) override { emit queried(d.data); }

private:
    QString address_;
    quint16 port_;
};
