/*
 * One static pointer, guarded by a mutex, points at the live instance so the static handler can
 * append each message and add its length. The destructor restores the earlier handler before
 * clearing the pointer, and a message arriving with no instance is dropped.
 */
#include "LogVolume.h"

#include <mutex>

namespace
{
std::mutex lock;
LogVolume *current = nullptr;
} // namespace

LogVolume::LogVolume()
{
    std::lock_guard<std::mutex> locker(lock);
    current = this;
    previous_ = qInstallMessageHandler(collect);
}

LogVolume::~LogVolume()
{
    qInstallMessageHandler(previous_);
    std::lock_guard<std::mutex> locker(lock);
    current = nullptr;
}

qint64 LogVolume::chars() const
{
    std::lock_guard<std::mutex> locker(lock);
    return chars_;
}

int LogVolume::count() const
{
    std::lock_guard<std::mutex> locker(lock);
    return lines_.size();
}

QStringList LogVolume::with(const QString &text) const
{
    std::lock_guard<std::mutex> locker(lock);
    return lines_.filter(text);
}

void LogVolume::collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard<std::mutex> locker(lock);
    if (!current)
        return;
    current->lines_.append(message);
    current->chars_ += message.size();
}
