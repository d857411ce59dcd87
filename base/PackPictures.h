#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The pictures of the picture pack in use, by the names its project gives
// them, held in memory from the project load to the next one: the image
// provider answers "pic:" requests from here first, so that the pages show
// the pack whether or not the data folder could keep it. Filled in the GUI
// thread by the loader; read from any thread.
class PackPictures
{
public:
    // The pictures of a newly named pack, in place of the last one's.
    static void replace(const QHash<QString, QByteArray> &pictures);
    static void clear();
    // The encoded picture of that name, or empty when the pack has none.
    static QByteArray find(const QString &name);
    // The file of that name in the data folder, as an earlier run kept it,
    // or empty. The loader writes only plain file names there: a name that
    // could reach outside the folder is never one of them.
    static QByteArray fromFolder(const QString &folder, const QString &name);
    // Largest file of the data folder read for one picture.
    static constexpr qint64 MaxFileBytes = qint64(64) << 20;
};
