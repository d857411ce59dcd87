#pragma once

#include <QtGlobal>

// The small operating-system layer the program needs. Socket start-up and
// clean-up have nothing to do on this system; the thread id is the kernel's.
namespace PlatformLayer
{
void initSockets();
void cleanupSockets();
quint64 currentThreadId();
} // namespace PlatformLayer
