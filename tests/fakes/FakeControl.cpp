/*
 * Sends fixture commands as UDP text to a fake's control port from one socket bound to the client
 * address, then reads the reply. The command, lines, journal, send and event helpers all build
 * their text and go through ask. open or openNode must succeed first.
 */
#include "FakeControl.h"

#include <QNetworkDatagram>

bool FakeControl::openNode()
{
    // The peer address comes from KOVA_PEER_ADDR. When it is unset, the address is null and open
    // returns false without binding.
    return open(QHostAddress(QString::fromLocal8Bit(qgetenv("KOVA_PEER_ADDR"))), nodePort);
}

bool FakeControl::open(const QHostAddress &peer, quint16 port)
{
    peer_ = peer;
    port_ = port;
    // Port 0 lets the system pick the client port.
    return !peer_.isNull() &&
           socket_.bind(QHostAddress(QString::fromLocal8Bit(qgetenv("KOVA_CLIENT_ADDR"))), 0);
}

QByteArray FakeControl::ask(const QByteArray &command)
{
    // Leftover datagrams, such as a late reply to a command that timed out, are thrown away so
    // that the next read answers this command.
    while (socket_.hasPendingDatagrams())
        socket_.receiveDatagram();
    socket_.writeDatagram(command, peer_, port_);
    // A reply that is already queued is read at once. Otherwise the wait lasts up to 2000 ms, and
    // on timeout the empty result makes command() false.
    if (!socket_.hasPendingDatagrams() && !socket_.waitForReadyRead(2000))
        return QByteArray();
    return socket_.receiveDatagram().data();
}

bool FakeControl::post(const QByteArray &datagram)
{
    return socket_.writeDatagram(datagram, peer_, port_) == datagram.size();
}

bool FakeControl::command(const QByteArray &name, const QByteArray &arguments)
{
    // For example, "FakeSet" with "a=1" sends "{FakeSet;a=1}" and expects "{FakeSet;ok}".
    const QByteArray text = arguments.isEmpty() ? "{" + name + "}" : "{" + name + ";" + arguments + "}";
    return ask(text) == "{" + name + ";ok}";
}

QList<QByteArray> FakeControl::lines(const QByteArray &command)
{
    QList<QByteArray> lines = ask(command).split('\n');
    // For example, the answer "a\nb\n" splits into "a", "b" and "", and this drops the "".
    lines.removeLast(); // after the last line end
    return lines;
}

QList<QByteArray> FakeControl::journal(const QByteArray &part)
{
    QList<QByteArray> out;
    for (const QByteArray &line : journal()) {
        if (line.contains(part))
            out.append(line);
    }
    return out;
}

bool FakeControl::send(const QByteArray &to, quint16 port, const QByteArray &text)
{
    return command("PeerSend", to + ";" + QByteArray::number(port) + ";" + text);
}

bool FakeControl::event(const QByteArray &to, quint16 port, const QByteArray &text)
{
    return command("PeerEvent", to + ";" + QByteArray::number(port) + ";" + text);
}
