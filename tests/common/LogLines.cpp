/*
 * Installs a process-wide handler that appends every message to one mutex-guarded list. It then
 * forwards the message to the handler it replaced, unless the message holds the quiet text.
 */
#include "LogLines.h"

#include <QtGlobal>

#include <mutex>

namespace
{
std::mutex linesLock;
QStringList lines;
QString quietText;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        std::lock_guard<std::mutex> locker(linesLock);
        lines << message;
    }
    // An empty quiet text forwards everything, and the forward runs after the lock is released.
    if (quietText.isEmpty() || !message.contains(quietText))
        previousHandler(type, context, message);
}
} // namespace

namespace LogLines
{

void install(const QString &quiet)
{
    quietText = quiet;
    previousHandler = qInstallMessageHandler(collect);
}

int countWith(const QString &text)
{
    std::lock_guard<std::mutex> locker(linesLock);
    int n = 0;
    for (const QString &l : qAsConst(lines))
        n += l.contains(text) ? 1 : 0;
    return n;
}

QStringList all()
{
    std::lock_guard<std::mutex> locker(linesLock);
    return lines;
}

void clear()
{
    std::lock_guard<std::mutex> locker(linesLock);
    lines.clear();
}

} // namespace LogLines
