#pragma once

// Socket tests run only inside a network namespace of their own (made by
// tests/harness/netns-run or e2e-run); in the machine's own namespace their
// broadcasts and multicasts would reach a real network.
namespace NetnsGuard
{
bool inPrivateNamespace();
// Aborts the test program with a message when not in a private namespace.
void require();
} // namespace NetnsGuard
