#pragma once

#include <QDebug>
#include <QString>

// Diagnostic lines: "[Line: N func hh:mm:ss:zzz]" followed by the values.
// The line numbers are fixed per message so that support can grep for them
// across releases; they are not source line numbers.
QDebug logLine(int line, const char *function);

// Message handler that appends every message to "log/yyyy-MM-dd-log.txt",
// long messages cut, repeats of one message folded into a count and each
// day's file bounded (see LogWriter). What it holds back is written when
// the process exits normally.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
// Writes what the handler holds back (a repeat count, the lines dropped).
void logFlush();

// Entry text for one message: the level prefix and the message.
QString logEntryText(QtMsgType type, const QString &message);

// Process-wide switch, set by LoadConfig from the settings file.
extern bool enableLog;
