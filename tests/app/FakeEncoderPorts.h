#pragma once

#include "FakeUdpPeer.h"

#include <QByteArray>
#include <QString>

// A test stand-in for an encoder's command ports: receives on port 80 (KVM),
// 12346 (markings) and 12345 (JSON commands) of one address, and answers
// "getSystemMsg" with a "[venc]" settings text. Not part of the product.
class FakeEncoderPorts : public FakeUdpPeer
{
    Q_OBJECT
public:
    explicit FakeEncoderPorts(const QString &address, QObject *parent = nullptr);

    bool open();
    // The settings text sent back to a "getSystemMsg"; empty: no answer.
    QByteArray settingsAnswer;

protected:
    void handle(const Datagram &d) override;

private:
    QString address_;
};
