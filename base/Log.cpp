#include "Log.h"

#include "LogClock.h"

#include <QDate>
#include <QFile>
#include <QMutex>
#include <QTextStream>

#include <cstdlib>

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
    static QMutex lock;
    lock.lock();
    const QString entry = logEntryText(type, message);
    const QString name = QStringLiteral("log/") +
                         LogClock::instance().localDate().toString(QStringLiteral("yyyy-MM-dd")) +
                         QStringLiteral("-log.txt");
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QTextStream stream(&file);
        stream << entry << "\r\n";
        stream.flush();
        file.flush();
        file.close();
    }
    // A fatal message is written and flushed before the process aborts, so
    // the reason for the abort is in the file.
    if (type == QtFatalMsg)
        std::abort();
    lock.unlock();
}
