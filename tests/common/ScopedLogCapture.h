#pragma once

#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the diagnostic lines written from every thread while it lives,
// passing each on to the handler that was in place (unless told to keep
// quiet, so that a flood under test costs no output); that handler is put
// back when it goes. One at a time.
class ScopedLogCapture
{
public:
    enum class Output { PassOn, Quiet };
    explicit ScopedLogCapture(Output output = Output::PassOn);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture &) = delete;
    ScopedLogCapture &operator=(const ScopedLogCapture &) = delete;

    // The lines collected so far, oldest first.
    QStringList lines() const;
    // Those that hold `text`.
    QStringList with(const QString &text) const { return lines().filter(text); }
    int count() const;
    // The characters of all lines collected.
    qint64 chars() const;

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable std::mutex lock;
    QStringList collected;
    qint64 chars_ = 0;
    const Output output_;
    QtMessageHandler previous = nullptr;
};
