#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QUdpSocket;

// A test stand-in for an encoder's command ports: receives on port 80 (KVM),
// 12346 (markings) and 12345 (JSON commands) of one address, and answers
// "getSystemMsg" with a "[venc]" settings text. Not part of the product.
class FakeEncoderPorts : public QObject
{
    Q_OBJECT
public:
    struct Received {
        quint16 port = 0;
        QByteArray data;
    };

    explicit FakeEncoderPorts(const QString &address, QObject *parent = nullptr);
    ~FakeEncoderPorts() override;

    bool open();
    const QList<Received> &received() const { return received_; }
    QList<QByteArray> receivedOn(quint16 port) const;
    void clear() { received_.clear(); }
    // The settings text sent back to a "getSystemMsg"; empty: no answer.
    QByteArray settingsAnswer;

signals:
    void datagram(quint16 port, QByteArray data);

private:
    void read(QUdpSocket *socket, quint16 port);

    QString address_;
    QList<QUdpSocket *> sockets_;
    QList<Received> received_;
};
