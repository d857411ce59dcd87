#pragma once

#include <QString>

// Asks the top-level windows of a process to close, as a window manager does
// when the operator clicks the close box (WM_DELETE_WINDOW), on the X display
// named by $DISPLAY. Returns the number of windows asked.
namespace XWindowCloser
{
int closeWindowsOf(qint64 pid);
// Number of mapped top-level windows that carry the process id.
int mappedWindowsOf(qint64 pid);
} // namespace XWindowCloser
