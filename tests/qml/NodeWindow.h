#pragma once

#include "FakeControl.h"
#include "MainWindowFixture.h"

#include <QByteArray>
#include <QSize>
#include <QTemporaryDir>

class ImServerApi;
class QQuickItem;

// What the end-to-end window tests share: the real core object and main
// window against the fake node of the peer namespace, which serves one
// project. A test class derives from it and uses fake, api and main.
class NodeWindow
{
public:
    // Where the core object keeps its data: a folder of the test's own, or
    // the one beside the program, as a real start has it.
    enum class DataFolder { Own, BesideTheProgram };

    // Opens the fake node, has it serve the project (with the pack, or the
    // default pack when none is given), makes the core object and shows the
    // main window at that size. False on the first step that failed, which
    // the test log names.
    bool open(const QByteArray &project, const QSize &size, DataFolder folder = DataFolder::Own,
              const QByteArray &pack = QByteArray());
    // Has the open node serve another project from now on.
    bool serve(const QByteArray &project, const QByteArray &pack = QByteArray());
    // Closes the window, then stops and deletes the core object.
    void close();
    // The crosspoint of that row and column of a matrix widget, or nullptr.
    static QQuickItem *crosspoint(QQuickItem *matrix, int row, int column);

protected:
    FakeControl fake;
    ImServerApi *api = nullptr;
    MainWindowFixture main;

private:
    QTemporaryDir files_;
    QTemporaryDir data_;
};
