/*
 * Builds the program's paths from the executable's directory with forward slashes, and makes
 * missing folders one level at a time through one QDir.
 */
#include "DataFolders.h"

#include <QCoreApplication>
#include <QDir>

QString DataFolders::defaultDataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

QString DataFolders::logDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/log");
}

QString DataFolders::file(const QString &folder, const char *name)
{
    return folder + QLatin1Char('/') + QString::fromLatin1(name);
}

void DataFolders::make(const QStringList &folders)
{
    QDir dir;
    for (const QString &folder : folders) {
        // A failed mkdir is not reported.
        if (!dir.exists(folder))
            dir.mkdir(folder);
    }
}
