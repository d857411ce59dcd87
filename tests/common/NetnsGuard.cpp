#include "NetnsGuard.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace NetnsGuard
{

static QString linkTarget(const char *path)
{
    return QFileInfo(QString::fromLatin1(path)).symLinkTarget();
}

bool inPrivateNamespace()
{
    const QString own = linkTarget("/proc/self/ns/net");
    // Process 1's namespace where it can be read; otherwise the one the
    // runner recorded before it left it. Unknown means refuse.
    QString machine = linkTarget("/proc/1/ns/net");
    if (machine.isEmpty())
        machine = QString::fromLocal8Bit(qgetenv("KOVA_MACHINE_NETNS"));
    if (own.isEmpty() || machine.isEmpty())
        return false;
    // symLinkTarget() gives an absolute path of the link text; compare names.
    return QFileInfo(own).fileName() != QFileInfo(machine).fileName();
}

void require()
{
    if (!inPrivateNamespace()) {
        std::fprintf(stderr, "refusing to open sockets in the machine's own network namespace;"
                             " run this test through tests/harness/netns-run\n");
        std::exit(3);
    }
}

} // namespace NetnsGuard
