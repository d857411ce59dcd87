/*
 * Parses an Inline command line and looks its name up in a fixed table. For each name the table
 * gives the part count it needs, the core step it gets and whether QML is told. read() fills the
 * InlineCommand fields in order: text, framing, parts, then the table's verdict. Each early return
 * leaves the later fields at their defaults.
 */
#include "InlineCommand.h"

#include "NodeWire.h"

namespace
{
enum class Count {
    Any,
    AtLeastTwo, // needs the panel id; without it nothing is done
    Even,
    ExactlyThree,
    ExactlyFour
};

struct Row {
    const char *name;
    Count count;
    InlineCommand::CoreStep step;
    // The step runs only with exactly this many parts (0: whenever the count fits).
    int stepOnlyWith;
    bool emitSignal;
};

using Step = InlineCommand::CoreStep;

// Each name appears once, so read() stops at the first row whose name matches.
const Row rows[] = {
    {"InlineSetPanelDock", Count::Any, Step::None, 0, true},
    {"InlineScenesPolling", Count::Any, Step::SelectPanel, 3, true},
    {"InlineEditPanelDock", Count::Any, Step::None, 0, true},
    {"InlineSetPanelPredrawMode", Count::Any, Step::None, 0, true},
    {"InlinePublishPanelPredraw", Count::Any, Step::None, 0, true},
    {"InlineEditSubTitle", Count::AtLeastTwo, Step::SelectAndGetStatus, 0, true},
    {"InlineShowSubTitle", Count::Any, Step::None, 0, true},
    {"InlineRefreshPanel", Count::AtLeastTwo, Step::SelectAndRefresh, 0, false},
    {"InlineClearPanel", Count::AtLeastTwo, Step::SelectAndClear, 0, true},
    {"InlineShowPanelWindowDem", Count::Any, Step::None, 0, true},
    {"InlineSetLayerVisible", Count::Even, Step::None, 0, true},
    {"InlineSavePanelScene", Count::Any, Step::SelectPanel, 2, true},
    {"InlineClearPanelScenes", Count::Any, Step::None, 0, true},
    {"InlineDeletePanelScene", Count::Any, Step::SelectPanel, 3, true},
    {"InlineEditPanelScene", Count::Any, Step::SelectPanel, 3, true},
    {"InlineEditPanelScenePolling", Count::Any, Step::None, 0, true},
    {"InlineSwitchPreviewGroup", Count::ExactlyThree, Step::None, 0, true},
    {"InlineSwitchListGroup", Count::ExactlyThree, Step::None, 0, true},
    {"InlineSetPanelCut", Count::ExactlyFour, Step::None, 0, true},
};

bool countFits(Count count, int n)
{
    switch (count) {
    case Count::Any:
        return true;
    case Count::AtLeastTwo:
        return n >= 2;
    case Count::Even:
        // n counts the name too, so Even means an odd number of parameters:
        // "{InlineSetLayerVisible;L1;1;L2}" has 4 parts and fits.
        return n % 2 == 0;
    case Count::ExactlyThree:
        return n == 3;
    case Count::ExactlyFour:
        return n == 4;
    }
    // Reached only by a value outside the enum.
    return false;
}
} // namespace

InlineCommand InlineCommand::read(const QByteArray &line)
{
    InlineCommand command;
    command.text = NodeWire::utf8UpToZero(line).trimmed();
    const QString &t = command.text;
    // A lone "{" fails the size test. "{}" is framed but gives no parts, so name() is empty and no
    // row matches.
    command.framed = t.size() >= 2 && t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}'));
    if (!command.framed)
        return command;
    // Blank fields vanish and later parameters move down: "{InlineSavePanelScene;;P1}" gives two
    // parts, with P1 as part 1.
    command.parts = t.mid(1, t.size() - 2).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString name = command.name();
    const int n = command.parts.size();
    for (const Row &row : rows) {
        if (name != QLatin1String(row.name))
            continue;
        command.known = true;
        // A known name with a count that does not fit returns known, with no step and no signal.
        if (!countFits(row.count, n))
            return command;
        // For example, "{InlineSavePanelScene;P1}" has two parts, so SelectPanel runs; with a
        // third part the panel is not selected, but the signal still goes.
        if (row.stepOnlyWith == 0 || row.stepOnlyWith == n)
            command.step = row.step;
        command.emitSignal = row.emitSignal;
        command.logSceneSave = name == QLatin1String("InlineSavePanelScene");
        return command;
    }
    return command;
}
