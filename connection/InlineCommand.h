#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// An Inline command: a button script's payload addressed to the client
// itself, "{" name, then ";" and each parameter, "}". This class reads the
// line and decides what the core does with it; the core carries it out.
class InlineCommand
{
public:
    // What the core does before (or instead of) handing the command to QML.
    enum class CoreStep {
        None,
        SelectPanel,        // selPanel = part 1
        SelectAndGetStatus, // selPanel = part 1, then ask for its stored status
        SelectAndRefresh,   // selPanel = part 1, then ask for its windows
        SelectAndClear      // selPanel = part 1, then clear it
    };

    // The line's text: UTF-8 up to the first zero byte, blanks trimmed.
    QString text;
    // False when the text is not framed by "{" and "}": nothing is done.
    bool framed = false;
    // The parts between the braces, split at ";", empty ones dropped.
    QStringList parts;
    // True when the name is one of the commands.
    bool known = false;
    CoreStep step = CoreStep::None;
    // Whether callCustomProtocol is emitted (after the core's step).
    bool emitSignal = false;
    // Logged for "InlineSavePanelScene" after its step.
    bool logSceneSave = false;

    QString name() const { return parts.value(0); }
    QStringList params() const { return parts.mid(1); }
    // The panel the step selects (part 1).
    QString panel() const { return parts.value(1); }

    static InlineCommand read(const QByteArray &line);
};
