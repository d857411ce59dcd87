#include "ScopedLogCapture.h"

namespace
{
ScopedLogCapture *current = nullptr;
} // namespace

ScopedLogCapture::ScopedLogCapture()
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

void ScopedLogCapture::collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    ScopedLogCapture *capture = current;
    if (!capture)
        return;
    {
        std::lock_guard<std::mutex> locker(capture->lock);
        capture->collected << message;
    }
    if (capture->previous)
        capture->previous(type, context, message);
}
