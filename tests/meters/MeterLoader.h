#pragma once

#include "MeterThreads.h"
#include "ProjectLoader.h"
#include "ProjectModel.h"

#include <QList>
#include <QString>

class QObject;

// A project loader wired as the core object wires it for the level meters:
// the account check passes, every meter of a loaded project starts a
// ListenThread on localIp that reports to receiver, and the next load stops
// and deletes them. The threads go with the fixture.
class MeterLoader
{
public:
    MeterLoader(QObject *receiver, const QString &localIp);
    MeterLoader(const MeterLoader &) = delete;
    MeterLoader &operator=(const MeterLoader &) = delete;

    ProjectModel model;
    ProjectLoader loader{model};
    MeterThreads meters;
    QList<ListenThread *> &threads = meters.threads;
};
