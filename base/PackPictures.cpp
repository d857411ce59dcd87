#include "PackPictures.h"

#include <QMutex>
#include <QMutexLocker>

namespace
{
// The one pack of the process and its lock; the bytes are shared with the
// loader's copies, never copied.
QMutex packLock;
QHash<QString, QByteArray> &pack()
{
    static QHash<QString, QByteArray> pictures;
    return pictures;
}
} // namespace

void PackPictures::replace(const QHash<QString, QByteArray> &pictures)
{
    QMutexLocker locker(&packLock);
    pack() = pictures;
}

void PackPictures::clear()
{
    QMutexLocker locker(&packLock);
    pack().clear();
}

QByteArray PackPictures::find(const QString &name)
{
    QMutexLocker locker(&packLock);
    return pack().value(name);
}
