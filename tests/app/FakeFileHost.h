#pragma once

#include "FakeUdpPeer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QList>
#include <QString>

// A test stand-in for a file host: listens on UDP port 3210 for the
// discovery broadcast and the requests, answers from its own address with
// its device record and its tree, and keeps every request. Not part of the
// product.
class FakeFileHost : public FakeUdpPeer
{
    Q_OBJECT
public:
    FakeFileHost(const QString &address, const QString &devId, const QString &encoder,
                 QObject *parent = nullptr);

    bool open();
    // The "data" list of the tree answer.
    QJsonArray tree;
    QList<QByteArray> requests() const { return dataOn(3210); }
    // Where the client's requests came from (its host socket).
    QHostAddress clientAddress;
    quint16 clientPort = 0;
    // Sends a datagram to the client from this host's address.
    void sendToClient(const QByteArray &data);

signals:
    void request(QByteArray data);

protected:
    void handle(const Datagram &d) override;

private:
    QString address_;
    QString devId_;
    QString encoder_;
};
