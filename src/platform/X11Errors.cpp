// An X error handler that forgives SDL's wake-up messages to windows already gone.
#include "platform/X11Errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace kolvain::platform {

namespace {

XErrorHandler previous = nullptr;

// SDL wakes its waiting event loop by sending a message to a window over a
// second connection; when that window is destroyed in the same instant the
// server may run the destroy first and answer BadWindow, which Xlib's default
// handler turns into exit(1) just as the game ends normally. The error often
// surfaces only when SDL closes that connection, after SDL has put back the
// handler it found at start-up: so this one must be in place before SDL starts.
int Handle(Display* display, XErrorEvent* error)
{
    if (error->request_code == X_SendEvent && error->error_code == BadWindow) {
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

} // namespace

void TolerateStaleWakeups() noexcept
{
    if (previous == nullptr) {
        previous = XSetErrorHandler(Handle);
    }
}

} // namespace kolvain::platform
