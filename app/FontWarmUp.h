#pragma once

#include <QStringList>

#include <thread>

// Fills the toolkit's font database on a thread of its own while the rest of
// the program starts, so that the first text the login screen lays out finds
// the font configuration read and the fonts listed instead of doing it in the
// GUI thread. The database is the toolkit's and guards itself with its own
// lock; nothing else is shared with the thread.
class FontWarmUp
{
public:
    // Starts the thread. The application object must exist.
    FontWarmUp();
    // Waits for the thread: filling the database is short, and the thread
    // must not outlive the application object.
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    // Waits for the thread and gives the font families it found.
    QStringList families();

private:
    // Written by the thread, read only after it has been joined.
    QStringList families_;
    std::thread worker_;
};
