#pragma once

#include <QString>

#include <memory>

class FakeNode;
class QTemporaryDir;

// The fake node of the wall peers: it serves the wall project and its
// picture pack, written into a temporary folder, and stores the windows.
class WallE2eNode
{
public:
    // The node listening on `ip`, or null with a message on stderr that
    // starts with `who`; with `withMultiSignals` it serves the project with
    // its multi-signals.
    static std::unique_ptr<FakeNode> start(const QTemporaryDir &dir, const QString &ip, const char *who,
                                           bool withMultiSignals = false);
};
