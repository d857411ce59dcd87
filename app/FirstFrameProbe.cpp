#include "FirstFrameProbe.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace
{
// Milliseconds since the process started, from the kernel's record of its
// start, so the marks count the time before main as well.
double sinceProcessStart()
{
    static const double startMs = [] {
        timespec boot{};
        clock_gettime(CLOCK_BOOTTIME, &boot);
        double start = -1.0;
        if (FILE *f = std::fopen("/proc/self/stat", "r")) {
            char buffer[1024] = {};
            const size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, f);
            std::fclose(f);
            buffer[n] = '\0';
            // The start time is field 22; fields after the ")" of the name.
            const char *p = std::strrchr(buffer, ')');
            for (int field = 2; p && field < 22; ++field)
                p = std::strchr(p + 1, ' ');
            if (p)
                start = std::strtod(p + 1, nullptr) * 1000.0 / double(sysconf(_SC_CLK_TCK));
        }
        const double bootMs = double(boot.tv_sec) * 1000.0 + double(boot.tv_nsec) / 1e6;
        return start >= 0 ? start : bootMs;
    }();
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6 - startMs;
}
} // namespace

bool FirstFrameProbe::enabled()
{
    static const bool on = qEnvironmentVariableIsSet("KOVA_EXIT_AFTER_FIRST_FRAME");
    return on;
}

void FirstFrameProbe::mark(const char *what)
{
    if (enabled())
        std::fprintf(stderr, "first-frame-probe: %s at %.1f ms\n", what, sinceProcessStart());
}

void FirstFrameProbe::watch(QQmlApplicationEngine &engine)
{
    if (!enabled())
        return;
    const auto roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (!window) {
        std::fprintf(stderr, "first-frame-probe: no window\n");
        std::_Exit(2);
    }
    // frameSwapped comes from the render thread: end there, at once.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            mark("first frame");
            std::fflush(stderr);
            std::_Exit(0);
        },
        Qt::DirectConnection);
}
