/*
 * Works out how long a lock-out still lasts and counts failed logins, each stamped with its time.
 */
#include "LoginGuard.h"

qint64 LoginGuard::remainingLockSeconds(int loginfail, qint64 logintime, qint64 now)
{
    const qint64 elapsed = now - logintime;
    // For example, 5 failures with the last at 1000 and now at 1200 leave 400 seconds.
    if (loginfail < maxFailures || elapsed < 0 || elapsed >= lockSeconds)
        return 0;
    return logintime + lockSeconds - now;
}

void LoginGuard::countFailure(int &loginfail, qint64 &logintime, qint64 now)
{
    const qint64 elapsed = now - logintime;
    if (loginfail <= 0 || elapsed < 0 || elapsed >= resetSeconds)
        loginfail = 1;
    else
        ++loginfail;
    logintime = now;
}
