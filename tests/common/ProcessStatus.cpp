#include "ProcessStatus.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace ProcessStatus
{
int threads()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}
} // namespace ProcessStatus
