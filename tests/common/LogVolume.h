#pragma once

#include <QStringList>
#include <QtGlobal>

// What a test writes to the log while it lives: every message, of every
// thread, is kept and its characters counted, and nothing is passed on, so
// that a flood under test costs no output. One at a time.
class LogVolume
{
public:
    LogVolume();
    ~LogVolume();
    LogVolume(const LogVolume &) = delete;
    LogVolume &operator=(const LogVolume &) = delete;

    qint64 chars() const;
    int count() const;
    // The lines that hold `text`.
    QStringList with(const QString &text) const;

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QStringList lines_;
    qint64 chars_ = 0;
    QtMessageHandler previous_ = nullptr;
};
