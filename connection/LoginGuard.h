#pragma once

#include <QtGlobal>

// The lock-out after repeated failed logins. Times are seconds since the
// epoch, kept 64-bit. A last failure that lies in the future (the clock was
// set back) counts as long past, so a corrected clock cannot lock the
// operator out for longer than the lock-out itself.
class LoginGuard
{
public:
    static constexpr int maxFailures = 5;
    static constexpr qint64 lockSeconds = 600;
    static constexpr qint64 resetSeconds = 300;

    // The seconds still to wait, or 0 when a login may proceed.
    static qint64 remainingLockSeconds(int loginfail, qint64 logintime, qint64 now);
    // Counts one failed account check at now.
    static void countFailure(int &loginfail, qint64 &logintime, qint64 now);
};
