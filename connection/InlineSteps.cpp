/*
 * Carries out a parsed Inline command in the client. It runs the core step first, and every step
 * sets selPanel before the status, refresh or clear call that follows it. Then it writes the
 * optional log line and emits the signal to QML.
 */
#include "InlineSteps.h"

#include "InlineCommand.h"
#include "Log.h"
#include "MatrixPresets.h"
#include "NodeContext.h"
#include "WallCommands.h"

InlineSteps::InlineSteps(NodeContext &context, WallCommands &wall, MatrixPresets &presets, QObject *parent)
    : QObject(parent), context_(context), wall_(wall), presets_(presets)
{
}

void InlineSteps::run(const QByteArray &line)
{
    const InlineCommand command = InlineCommand::read(line);
    if (!command.framed) {
        logLine(3960, "analyzCustomProtocol") << "not a command in braces, ignored:" << command.text;
        return;
    }
    logLine(3965, "analyzCustomProtocol") << command.parts << command.text;
    // An unknown name, or a count that does not fit, leaves the step at None and emitSignal false,
    // so such a command ends after the log line above.
    switch (command.step) {
    case InlineCommand::CoreStep::None:
        break;
    case InlineCommand::CoreStep::SelectPanel:
        context_.selPanel = command.panel();
        break;
    case InlineCommand::CoreStep::SelectAndGetStatus:
        context_.selPanel = command.panel();
        presets_.getStatus(context_.selPanel);
        break;
    case InlineCommand::CoreStep::SelectAndRefresh:
        context_.selPanel = command.panel();
        wall_.refresh();
        break;
    case InlineCommand::CoreStep::SelectAndClear:
        context_.selPanel = command.panel();
        wall_.clearWall();
        break;
    }
    // It reports selPanel as the step left it, which may be a panel selected earlier.
    if (command.logSceneSave)
        logLine(4027, "analyzCustomProtocol") << command.parts << context_.selPanel;
    if (command.emitSignal)
        emit callCustomProtocol(command.name(), command.params());
}
