#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Files of the TFTP tests: the whole of a file, "<missing>" when it cannot
// be read; a file written in one go.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}
