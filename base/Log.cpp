#include "Log.h"

#include "LogClock.h"
#include "LogWriter.h"

#include <cstdlib>
#include <mutex>

bool enableLog = false;

QDebug logLine(int line, const char *function)
{
    const QByteArray time = LogClock::instance().timeText() + ']';
    QDebug d = qDebug();
    d << "[Line:" << line << function << time.constData();
    return d;
}

QString logEntryText(QtMsgType type, const QString &message)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("[Debug]\t%1").arg(message);
    case QtInfoMsg:
        return QStringLiteral("[Info]\t%1").arg(message);
    case QtWarningMsg:
        return QStringLiteral("[Warning]\t%1").arg(message);
    case QtCriticalMsg:
        return QStringLiteral("[Critical]\t%1").arg(message);
    case QtFatalMsg:
        return QStringLiteral("[Fatal]\t%1").arg(message);
    }
    return message;
}

namespace
{
// The handler's state: never destroyed, so that a line logged while the
// process exits still finds it. A standard mutex (not QMutex): the thread
// checker understands it.
struct LogState {
    std::mutex lock;
    LogWriter writer;
};

LogState &state()
{
    static LogState *s = new LogState;
    return *s;
}

// Writes what the log holds back when the process ends normally.
struct FlushAtExit {
    ~FlushAtExit() { logFlush(); }
};
} // namespace

void logFlush()
{
    LogState &s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    s.writer.flush();
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Q_UNUSED(context);
    LogState &s = state();
    std::lock_guard<std::mutex> locker(s.lock);
    // A fatal message ends the process: it is written even as a repeat,
    // after any count held back, and before the process aborts, so that the
    // reason for the abort is in the file.
    s.writer.write(logEntryText(type, message), LogClock::instance().localDate(), type == QtFatalMsg);
    if (type == QtFatalMsg)
        std::abort();
    // Made after the first entry is written: static objects go in the
    // reverse order of their making, so at exit it still finds what writing
    // needs of the toolkit.
    static FlushAtExit flushAtExit;
    Q_UNUSED(flushAtExit);
}
