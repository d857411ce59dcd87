#pragma once

#include <QString>
#include <QStringList>

// The diagnostic lines of a test program, collected from every thread in
// front of the message handler that was in place.
namespace LogLines
{
// Installs the collector; lines that hold `quiet` (when it is given) are
// collected but not passed on.
void install(const QString &quiet = QString());
// How many of the lines collected hold text.
int countWith(const QString &text);
// The lines collected, oldest first.
QStringList all();
void clear();
} // namespace LogLines
