/*
 * Socket set-up is empty here; thread ids come from the Linux gettid syscall.
 */
#include "PlatformLayer.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace PlatformLayer
{

void initSockets() {}

void cleanupSockets() {}

quint64 currentThreadId()
{
    return static_cast<quint64>(::syscall(SYS_gettid));
}

} // namespace PlatformLayer
