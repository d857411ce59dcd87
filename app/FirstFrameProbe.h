#pragma once

class QQmlApplicationEngine;

// The start-up benchmark's probe. Only when the environment variable
// KOVA_EXIT_AFTER_FIRST_FRAME is set: writes the time since the process
// started at each mark to standard error, and ends the process right after
// the first frame of the engine's window has been swapped, so that the time
// from exec to the process's end is the time to the first frame. Otherwise
// nothing happens.
namespace FirstFrameProbe
{
bool enabled();
void mark(const char *what);
// Ends the process after the first swapped frame of the engine's first
// window.
void watch(QQmlApplicationEngine &engine);
} // namespace FirstFrameProbe
