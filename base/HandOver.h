#pragma once

#ifdef KOVA_TSAN
#include <sanitizer/tsan_interface.h>
#endif

// Marks a hand-over of data between two threads that Qt synchronises where
// the thread checker cannot see it: Qt's posted-event queue (queued signals
// and calls), QThread::wait() and Qt's reference counts run in Qt's own,
// uninstrumented code. The sending thread calls release(token) right before
// it hands the data over (the emit, the end of run()), the receiving thread
// acquire(token) where it first touches the data; everything the sender did
// before the release then counts as done before what the receiver does
// after the acquire. The token is any address both sides know, usually the
// object that hands over. Only the KOVA_TSAN build does anything here.
class HandOver
{
public:
    static void release(const void *token)
    {
#ifdef KOVA_TSAN
        __tsan_release(const_cast<void *>(token));
#else
        (void)token;
#endif
    }
    static void acquire(const void *token)
    {
#ifdef KOVA_TSAN
        __tsan_acquire(const_cast<void *>(token));
#else
        (void)token;
#endif
    }

    // Releases the token when it goes out of scope. Declared first in a
    // thread's run(), it releases after every other local of run() is
    // destroyed: the hand-over to whoever waits for the thread to end.
    class AtExit
    {
    public:
        explicit AtExit(const void *token) : token_(token) {}
        ~AtExit() { release(token_); }
        AtExit(const AtExit &) = delete;
        AtExit &operator=(const AtExit &) = delete;

    private:
        const void *token_;
    };
};
