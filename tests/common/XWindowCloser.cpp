/*
 * Finds a process's windows on the X display by their _NET_WM_PID property and acts on them:
 * closeWindowsOf sends each viewable one the WM_DELETE_WINDOW client message, and mappedWindowsOf
 * counts the viewable ones. Both go through forEachWindowOf, which opens its own display
 * connection, checks the root window's direct children, and syncs before closing.
 */
#include "XWindowCloser.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>

namespace
{

qint64 windowPid(Display *dpy, Window w)
{
    // only_if_exists is True: when no client has defined the atom, no window can carry it, so -1
    // comes back at once.
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    qint64 pid = -1;
    // Asks for one CARDINAL item; a missing property, another type or another size leaves pid at
    // -1.
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        if (items == 1 && format == 32)
            pid = qint64(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

// Windows of other processes may vanish while we walk the tree; the default
// handler would end the test on the resulting BadWindow.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

int forEachWindowOf(qint64 pid, const std::function<void(Display *, Window)> &action)
{
    // Installed for the whole process and left in place after the walk.
    XSetErrorHandler(ignoreErrors);
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return 0;
    // root is reused as the out-parameter for the tree's root.
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned int count = 0;
    int found = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            // Only direct children of the root are checked; windows nested deeper are not found.
            if (windowPid(dpy, children[i]) == pid) {
                action(dpy, children[i]);
                ++found;
            }
        }
        if (children)
            XFree(children);
    }
    // Waits until the server has handled the queued requests, the sent close messages among them,
    // before the connection closes.
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return found;
}

} // namespace

namespace XWindowCloser
{

int closeWindowsOf(qint64 pid)
{
    return forEachWindowOf(pid, [](Display *dpy, Window w) {
        XWindowAttributes attrs;
        // Windows that are unmapped or not viewable get no message.
        if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable)
            return;
        XEvent ev = {};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        // Sent straight to the window with an empty event mask, so only the clients that own the
        // window receive it.
        XSendEvent(dpy, w, False, NoEventMask, &ev);
    });
}

int mappedWindowsOf(qint64 pid)
{
    int mapped = 0;
    forEachWindowOf(pid, [&mapped](Display *dpy, Window w) {
        XWindowAttributes attrs;
        if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable)
            ++mapped;
    });
    return mapped;
}

} // namespace XWindowCloser
