/*
 * Captures Qt log messages into a list through a static handler, which finds the live capture
 * through one file-level pointer. The constructor sets the pointer before installing the handler,
 * and the destructor restores the old handler before clearing the pointer.
 */
#include "ScopedLogCapture.h"

namespace
{
ScopedLogCapture *current = nullptr;
} // namespace

ScopedLogCapture::ScopedLogCapture(Output output) : output_(output)
{
    current = this;
    previous = qInstallMessageHandler(collect);
}

ScopedLogCapture::~ScopedLogCapture()
{
    qInstallMessageHandler(previous);
    current = nullptr;
}

QStringList ScopedLogCapture::lines() const
{
    std::lock_guard<std::mutex> locker(lock);
    return collected;
}

int ScopedLogCapture::count() const
{
    std::lock_guard<std::mutex> locker(lock);
    return collected.size();
}

qint64 ScopedLogCapture::chars() const
{
    std::lock_guard<std::mutex> locker(lock);
    return chars_;
}

void ScopedLogCapture::collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    ScopedLogCapture *capture = current;
    if (!capture)
        return;
    {
        std::lock_guard<std::mutex> locker(capture->lock);
        capture->collected << message;
        // Counts the UTF-16 code units of each message, without line ends.
        capture->chars_ += message.size();
    }
    // Forwarded after the lock is released, so a slow previous handler does not hold up other
    // threads collecting.
    if (capture->previous && capture->output_ == Output::PassOn)
        capture->previous(type, context, message);
}
