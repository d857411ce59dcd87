#include "Log.h"

#include "LogClock.h"
#include "LogFold.h"

#include <QDate>
#include <QFile>
#include <QTextStream>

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

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Q_UNUSED(context);
    // A standard mutex (not QMutex): the thread checker understands it.
    static std::mutex lock;
    static LogFold fold;
    std::lock_guard<std::mutex> locker(lock);
    const QString entry = logEntryText(type, message);
    // A fatal message ends the process: it is written even as a repeat,
    // after any count held back.
    const QStringList lines = type == QtFatalMsg ? fold.flush() << LogFold::cut(entry) : fold.take(entry);
    if (lines.isEmpty())
        return;
    const QString name = QStringLiteral("log/") +
                         LogClock::instance().localDate().toString(QStringLiteral("yyyy-MM-dd")) +
                         QStringLiteral("-log.txt");
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QTextStream stream(&file);
        for (const QString &entry : lines)
            stream << entry << "\r\n";
        stream.flush();
        file.flush();
        file.close();
    }
    // A fatal message is written and flushed before the process aborts, so
    // the reason for the abort is in the file.
    if (type == QtFatalMsg)
        std::abort();
}
