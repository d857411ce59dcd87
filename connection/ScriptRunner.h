#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ControlLanes;
class InlineCommands;
class NodeWire;
class ScriptSender;
class ScriptTcpLink;

// Runs the command scripts of buttons, sliders and matrix crosspoints. Each
// call queues its script on the lane of the widget it names: a widget's
// scripts run in call order, each payload spaced by what the script asks (a
// button's Time, 5 ms before a slider or matrix send), and widgets never
// wait for each other. A script is read a step at a time as it runs, so a
// long one holds neither the call nor a turn of the event loop. The
// datagrams leave from the lanes' sender thread at their due times, the
// Inline commands and the TCP writes in this thread in their turn. A
// slider's newer position replaces its older ones not yet sent. GUI thread
// only.
class ScriptRunner
{
public:
    static constexpr int sendGap = 5; // ms before each slider and matrix payload
    // Lines a job reads without finding a payload before its step ends, and
    // characters of script one step reads at most (a Data line's payload
    // is built a slice of as many a step).
    static constexpr int linesPerStep = 256;
    static constexpr int scanChars = 64 * 1024;

    // inlineCommands carries out the Inline commands of button scripts
    // (the lines for 127.0.0.1).
    ScriptRunner(NodeWire &wire, ControlLanes &lanes, ScriptTcpLink &tcp, InlineCommands &inlineCommands);
    ~ScriptRunner();

    void runButton(const QString &lane, const QStringList &scripts);
    void runSlider(const QString &lane, const QString &uuid, const QString &script, double value, int type);
    void runMatrix(const QString &lane, const QString &script, const QString &xValue, const QString &yValue);
    // Runs `action` after what the lane holds (at once when it is idle).
    void runAfter(const QString &lane, std::function<void()> action);
    // Drops what every lane and the TCP link still hold, and closes the TCP
    // connections.
    void dropWaiting();
    // The lanes' datagrams leave by the wire's command socket and sink as
    // they stand now: called again whenever either changes.
    void followWire();

private:
    ControlLanes &lanes_;
    std::unique_ptr<ScriptSender> sender_;
};
