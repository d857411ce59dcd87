#pragma once

// What the kernel says of this process in /proc/self/status.
namespace ProcessStatus
{
// The process's threads; -1 where the kernel's count cannot be read.
int threads();
} // namespace ProcessStatus
