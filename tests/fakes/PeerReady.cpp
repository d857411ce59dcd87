/*
 * Creates the file named by KOVA_PEER_READY; an unset or empty variable counts as success.
 */
#include "PeerReady.h"

#include <QFile>
#include <QString>

bool PeerReady::announce()
{
    const QString ready = QString::fromLocal8Bit(qgetenv("KOVA_PEER_READY"));
    if (ready.isEmpty())
        return true;
    QFile flag(ready);
    return flag.open(QIODevice::WriteOnly);
}
