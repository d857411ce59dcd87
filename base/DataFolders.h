#pragma once

#include <QString>
#include <QStringList>

// The program's folders beside the executable: "data" (the settings file,
// the cached project and the picture pack) and "log".
class DataFolders
{
public:
    // "data" beside the executable.
    static QString defaultDataDir();
    // "log" beside the executable.
    static QString logDir();
    // A file of a folder.
    static QString file(const QString &folder, const char *name);
    // Makes each folder that does not exist yet; its parent must exist.
    static void make(const QStringList &folders);
};
