#include "LogVolume.h"

namespace
{
LogVolume *current = nullptr;
QStringList *currentLines = nullptr;
qint64 *currentChars = nullptr;
} // namespace

LogVolume::LogVolume()
{
    current = this;
    currentLines = &lines_;
    currentChars = &chars_;
    previous_ = qInstallMessageHandler(collect);
}

LogVolume::~LogVolume()
{
    qInstallMessageHandler(previous_);
    current = nullptr;
    currentLines = nullptr;
    currentChars = nullptr;
}

void LogVolume::collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (!current)
        return;
    currentLines->append(message);
    *currentChars += message.size();
}
