#pragma once

#include "ModelRecords.h"

#include <QList>
#include <QStringList>

// The camera signals that the server's resource tree adds after the project
// signals, with their one group after the project groups. The server answers
// the tree request once per project load, but any later answer would stack
// another copy; so a new answer replaces the cameras of the previous one
// while they are still the model's last entries (a project load rebuilds the
// lists, and then the new cameras are simply appended).
class CameraGroup
{
public:
    // Puts the cameras in and returns the index of their group.
    int replace(QList<signal_data> &signalList, QList<group_data> &groupList,
                const QList<signal_data> &cameras);
    // Forgets the previous answer (the lists were rebuilt).
    void forget();

private:
    bool stillLast(const QList<signal_data> &signalList, const QList<group_data> &groupList) const;

    int signalBase_ = -1; // index of the first camera signal
    int groupIndex_ = -1;
    QStringList ids_; // the camera signal ids, in order
};
