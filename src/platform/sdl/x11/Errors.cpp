// The X error handlers: quiet about our own windows destroyed from outside, and a trap for one extension's errors.
#include "platform/sdl/x11/Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <cstring>

#include "platform/sdl/x11/LostWindows.h"

namespace kolvain::platform {

namespace {

XErrorHandler previous = nullptr;

// The trap set on this thread: the extension whose errors are counted (-1: none).
thread_local int trappedOpcode = -1;
thread_local int trapped = 0;

int HandleError(Display* display, XErrorEvent* error)
{
    if (error->request_code == trappedOpcode) {
        ++trapped;
        return 0;
    }
    // SDL wakes its waiting event loop by sending a message to a window over a
    // second connection; when that window is destroyed in the same instant the
    // server may run the destroy first and answer BadWindow, which Xlib's default
    // handler turns into exit(1) just as the game ends normally. The error often
    // surfaces only when SDL closes that connection, after SDL has put back the
    // handler it found at start-up: so this one must be in place before SDL starts.
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) {
        return 0;
    }
    // A window id of ours that the server no longer knows: someone destroyed
    // the window. Drawing on it and destroying it again fail the same way.
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && NoteWindowGone(error->resourceid)) {
        return 0;
    }
    if (error->error_code == BadMatch && IsWindowGone(error->resourceid)) {
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

void Say(const char* line)
{
    if (write(STDERR_FILENO, line, std::strlen(line)) < 0) {
        // nothing more can be done about standard error
    }
}

// Xlib calls this when the connection breaks and ends the process when it
// returns, so it never returns. A server that still takes connections has cut
// us off on purpose (xkill and the like kill a window's client): the game was
// closed from outside and ends quietly. Otherwise the display itself is gone.
// Nothing is cleaned up on the way out: the display is unusable, and another
// thread may be playing music.
int HandleIOError(Display* display)
{
    if (Display* again = XOpenDisplay(DisplayString(display))) {
        XCloseDisplay(again);
        _exit(0);
    }
    Say("kolvain: lost the connection to the display\n");
    _exit(1);
}

} // namespace

void InstallX11Handlers() noexcept
{
    // Before any other use of Xlib: the X resources are read on a thread of their own.
    XInitThreads();
    if (previous == nullptr) {
        previous = XSetErrorHandler(HandleError);
        XSetIOErrorHandler(HandleIOError);
    }
}

X11ErrorTrap::X11ErrorTrap(int majorOpcode) noexcept : outerOpcode_(trappedOpcode), outerCaught_(trapped)
{
    trappedOpcode = majorOpcode;
    trapped = 0;
}

X11ErrorTrap::~X11ErrorTrap()
{
    trappedOpcode = outerOpcode_;
    trapped = outerCaught_;
}

int X11ErrorTrap::Caught() const noexcept
{
    return trapped;
}

} // namespace kolvain::platform
