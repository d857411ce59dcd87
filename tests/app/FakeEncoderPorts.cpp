/*
 * Test peer on one address: open binds ports 80, 12346 and 12345 in that order and stops at the
 * first that fails; handle answers a getSystemMsg datagram on 12345 with settingsAnswer, when that
 * is set.
 */
#include "FakeEncoderPorts.h"

FakeEncoderPorts::FakeEncoderPorts(const QString &address, QObject *parent)
    : FakeUdpPeer(parent), address_(address)
{
}

bool FakeEncoderPorts::open()
{
    for (const quint16 port : {quint16(80), quint16(12346), quint16(12345)}) {
        if (!bind(QHostAddress(address_), port))
            return false;
    }
    return true;
}

void FakeEncoderPorts::handle(const Datagram &d)
{
    if (d.port == 12345 && d.data.contains("\"getSystemMsg\"") && !settingsAnswer.isEmpty())
        send(d.socket, settingsAnswer, d.sender, d.senderPort);
}
