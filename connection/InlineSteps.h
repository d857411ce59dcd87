#pragma once

#include "InlineCommands.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class MatrixPresets;
class WallCommands;
struct NodeContext;

// Carries out an Inline command of a button script: the step the command
// asks of the client itself (select a panel, then ask for its stored status,
// its windows or clear it), then hands the command to QML when it is one
// that QML acts on. GUI thread only.
class InlineSteps : public QObject, public InlineCommands
{
    Q_OBJECT
public:
    InlineSteps(NodeContext &context, WallCommands &wall, MatrixPresets &presets, QObject *parent = nullptr);

    // One Inline command line (Latin-1 bytes); a line not framed by braces
    // is ignored with a log line.
    void run(const QByteArray &line) override;

signals:
    void callCustomProtocol(QString func, QStringList params);

private:
    NodeContext &context_;
    WallCommands &wall_;
    MatrixPresets &presets_;
};
