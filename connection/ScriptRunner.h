#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class NodeWire;
class PacedQueue;
class ScriptTcpLink;

// Runs the command scripts of buttons, sliders and matrix crosspoints. Each
// call reads its script at once and queues its payloads on the command
// queue, so payloads leave in call order across every widget, each spaced by
// what its script asks (a button's Time, 5 ms before a slider or matrix
// send), with the event loop free in between. GUI thread only.
class ScriptRunner
{
public:
    static constexpr int sendGap = 5; // ms before each slider and matrix payload

    using InlineHandler = std::function<void(const QByteArray &line)>;

    ScriptRunner(NodeWire &wire, PacedQueue &queue, ScriptTcpLink &tcp);
    // Carries out the Inline commands of button scripts (lines for 127.0.0.1).
    void setInlineHandler(InlineHandler handler) { inline_ = std::move(handler); }

    void runButton(const QStringList &scripts);
    void runSlider(const QString &uuid, const QString &script, double value, int type);
    void runMatrix(const QString &script, const QString &xValue, const QString &yValue);

private:
    // One payload to (ip, port): tcp 0 a datagram from the command socket,
    // 1 a write on the TCP link, anything else nothing.
    void send(int tcp, const QString &ip, quint16 port, const QByteArray &payload);
    void sendDatagram(const QString &ip, quint16 port, const QByteArray &payload);

    NodeWire &wire_;
    PacedQueue &queue_;
    ScriptTcpLink &tcp_;
    InlineHandler inline_;
};
