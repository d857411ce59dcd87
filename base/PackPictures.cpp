/*
 * Holds one process-wide map from picture name to encoded bytes behind a mutex. replace swaps in a
 * whole pack, clear empties it, and find returns an empty array for an unknown name. fromFolder
 * reads from disk instead and takes no lock.
 */
#include "PackPictures.h"

#include <QFile>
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

QByteArray PackPictures::fromFolder(const QString &folder, const QString &name)
{
    // Refusing separators and dot entries keeps the path a direct child of folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return QByteArray();
    QFile file(folder + QLatin1Char('/') + name);
    // A file over MaxFileBytes gives an empty result rather than a truncated picture.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
        return QByteArray();
    return file.read(MaxFileBytes);
}
