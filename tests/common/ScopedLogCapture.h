#pragma once

#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the diagnostic lines written from every thread while it lives,
// passing each on to the handler that was in place; that handler is put
// back when it goes. One at a time.
class ScopedLogCapture
{
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture &) = delete;
    ScopedLogCapture &operator=(const ScopedLogCapture &) = delete;

    // The lines collected so far, oldest first.
    QStringList lines() const;

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable std::mutex lock;
    QStringList collected;
    QtMessageHandler previous = nullptr;
};
