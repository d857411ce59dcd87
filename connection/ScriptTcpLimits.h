#pragma once

#include <QtGlobal>

// What the scripts' TCP link holds at most: open device connections (the
// least recently used idle one is closed to make room for a new device),
// bytes handed over that a device has not taken yet, and how often a
// device's answers (read and dropped) are reported in the log.
struct ScriptTcpLimits {
    int maxDevices = 64;
    qint64 maxUnwrittenBytes = qint64(1) << 20;
    int answerReportMs = 60 * 1000;
};
