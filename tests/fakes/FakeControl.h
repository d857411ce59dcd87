#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QUdpSocket>

// The test's side of the fixture commands that steer a fake peer: a socket
// on the client address that sends a command and waits for its answer. The
// fake node takes its commands on the node port ("{FakeSet;...}",
// "{FakeReset}", "{FakeJournal}", ...), the second peer on its own control
// port ("{PeerSend;...}", "{PeerEvent;...}", "{PeerReceived}", "{PeerReset}");
// a command is answered "{<name>;ok}" or with lines of text.
class FakeControl
{
public:
    // The port the fake node reads its fixture commands on (the node port).
    static constexpr quint16 nodePort = 41234;
    // The control port of the second peer.
    static constexpr quint16 peerPort = 41300;

    // The fake node on the peer address of the namespace.
    bool openNode();
    // A fake at address, steered on port.
    bool open(const QHostAddress &peer, quint16 port);
    QHostAddress peer() const { return peer_; }

    // Sends a fixture command and returns the answer (empty after 2 s).
    QByteArray ask(const QByteArray &command);
    // Sends a datagram that gets no answer (a node command for the fake to
    // keep); true when it went out whole.
    bool post(const QByteArray &datagram);
    // "{name;arguments}" (or "{name}"), true when answered "{name;ok}".
    bool command(const QByteArray &name, const QByteArray &arguments = QByteArray());
    // The answer to a command as lines (it ends with a line end).
    QList<QByteArray> lines(const QByteArray &command);

    // ---- the fake node
    bool set(const QByteArray &assignments) { return command("FakeSet", assignments); }
    bool reset() { return command("FakeReset"); }
    // The node commands the fake received since its last reset.
    QList<QByteArray> journal() { return lines("{FakeJournal}"); }
    // Those whose text contains part.
    QList<QByteArray> journal(const QByteArray &part);

    // ---- the second peer
    // Text from the peer's client socket (port 41234) or its event socket
    // (41237).
    bool send(const QByteArray &to, quint16 port, const QByteArray &text);
    bool event(const QByteArray &to, quint16 port, const QByteArray &text);
    // What reached the peer's two sockets since its last reset, one datagram
    // a line.
    QList<QByteArray> received() { return lines("{PeerReceived}"); }

private:
    QHostAddress peer_;
    quint16 port_ = 0;
    QUdpSocket socket_;
};
