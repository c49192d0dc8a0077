/*
 * Acts as a system tray manager on an X display for the tests. The constructor opens its own
 * connection, maps an override-redirect black strip at the top right of the screen, takes the tray
 * selection of the default screen, announces itself on the root window, and only then starts a
 * thread running Loop. Loop docks icons into slots from left to right and counts them in the
 * atomic FDocked, which Docked reads from the test's thread. If the display cannot be opened or
 * another client keeps the selection, the constructor returns before the thread starts, so Running
 * reports false. The destructor stops and joins the thread before it closes the connection Loop
 * uses.
 */
#include "TrayHost.h"

#include <poll.h>

// Last: Xlib's macros would clash with the declarations above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr long DockRequest = 0;    // SYSTEM_TRAY_REQUEST_DOCK
constexpr long EmbeddedNotify = 0; // XEMBED_EMBEDDED_NOTIFY
constexpr int PollMs = 50;

// Sends a 32-bit format client message, so the data travels as longs; the zeroed event leaves the
// unused fifth long at 0.
void SendClientMessage(::Display *D, ::Window To, Atom Type, long Mask, long L0, long L1, long L2, long L3 = 0)
{
    XEvent E{};
    E.xclient.type = ClientMessage;
    E.xclient.window = To;
    E.xclient.message_type = Type;
    E.xclient.format = 32;
    E.xclient.data.l[0] = L0;
    E.xclient.data.l[1] = L1;
    E.xclient.data.l[2] = L2;
    E.xclient.data.l[3] = L3;
    XSendEvent(D, To, False, Mask, &E);
}

} // namespace

TTrayHost::TTrayHost(const std::string &DisplayName)
{
    ::Display *D = XOpenDisplay(DisplayName.c_str());
    if (!D)
        return;
    FDisplay = D;
    const int Screen = DefaultScreen(D);
    const ::Window Root = RootWindow(D, Screen);
    // With a screen 1024 pixels wide the strip starts at 1024 - 4 * 32 = 896 and is 128 by 32
    // pixels, so icon slots fill it exactly up to the right edge.
    FArea = QRect(DisplayWidth(D, Screen) - MaxIcons * IconSize, 0, MaxIcons * IconSize, IconSize);
    XSetWindowAttributes A{};
    // Override-redirect keeps any window manager from moving or framing the strip, so the icon
    // positions that Icon reports stay true.
    A.override_redirect = True;
    A.background_pixel = BlackPixel(D, Screen);
    FTray = XCreateWindow(D, Root, FArea.x(), FArea.y(), FArea.width(), FArea.height(), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &A);
    XMapRaised(D, FTray);
    const Atom Selection = XInternAtom(D, ("_NET_SYSTEM_TRAY_S" + std::to_string(Screen)).c_str(), False);
    XSetSelectionOwner(D, Selection, FTray, CurrentTime);
    // Another client keeps the selection: the thread is not started, but FDisplay is already set,
    // so the destructor still closes the connection.
    if (XGetSelectionOwner(D, Selection) != FTray)
        return;
    long Horizontal = 0;
    XChangeProperty(D, FTray, XInternAtom(D, "_NET_SYSTEM_TRAY_ORIENTATION", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char *>(&Horizontal), 1);
    // Data carries the timestamp, the selection atom and the tray window; StructureNotifyMask
    // reaches the clients that listen on the root window for a new manager.
    SendClientMessage(D, Root, XInternAtom(D, "MANAGER", False), StructureNotifyMask, CurrentTime,
                      static_cast<long>(Selection), static_cast<long>(FTray));
    // Flushes the window, property and announcement before the loop thread takes over the
    // connection.
    XSync(D, False);
    FThread = std::thread([this] { Loop(); });
}

TTrayHost::~TTrayHost()
{
    // The flag is set and the thread joined before XCloseDisplay, because Loop keeps calling Xlib
    // on the same connection until it sees FQuit.
    FQuit = true;
    if (FThread.joinable())
        FThread.join();
    if (FDisplay)
        XCloseDisplay(static_cast<::Display *>(FDisplay));
}

QRect TTrayHost::Icon(int Index) const
{
    // Icon 2 lies at FArea.x() + 64, the same slot that Loop gives the third icon it docks.
    return QRect(FArea.x() + Index * IconSize, FArea.y(), IconSize, IconSize);
}

// Docks each icon that asks: into the tray window, sized and shown, and told
// so the XEMBED way.
void TTrayHost::Loop()
{
    ::Display *D = static_cast<::Display *>(FDisplay);
    const Atom Opcode = XInternAtom(D, "_NET_SYSTEM_TRAY_OPCODE", False);
    const Atom Xembed = XInternAtom(D, "_XEMBED", False);
    pollfd P{ConnectionNumber(D), POLLIN, 0};
    while (!FQuit) {
        // With no queued events, it waits on the socket for at most 50 ms, so FQuit is seen within
        // about that time even when nothing arrives.
        if (!XPending(D)) {
            poll(&P, 1, PollMs);
            continue;
        }
        XEvent E;
        XNextEvent(D, &E);
        // Only dock requests are taken; once four icons are docked, further requests are ignored.
        if (E.type != ClientMessage || E.xclient.message_type != Opcode || E.xclient.data.l[1] != DockRequest ||
            FDocked >= MaxIcons)
            continue;
        const auto Icon = static_cast<::Window>(E.xclient.data.l[2]);
        // Slot FDocked * IconSize inside the strip, matching Icon(FDocked).
        XReparentWindow(D, Icon, FTray, FDocked * IconSize, 0);
        XResizeWindow(D, Icon, IconSize, IconSize);
        XMapRaised(D, Icon);
        SendClientMessage(D, Icon, Xembed, NoEventMask, CurrentTime, EmbeddedNotify, 0, static_cast<long>(FTray));
        XSync(D, False);
        // Counted only after XSync, so when Docked() reports an icon, its embedding requests have
        // already reached the server.
        ++FDocked;
    }
}
