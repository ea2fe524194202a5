// The loop's wait on the X connection itself, beside another descriptor.
#include "platform/sdl/x11/Wait.h"

#include <X11/Xlib.h>
#include <poll.h>

#include "platform/sdl/x11/Handles.h"

namespace kolvain::platform {

InputWait WaitForX11Input(SDL_Window* window, int timeoutMs, int alsoFd) noexcept
{
    const std::optional<X11Handles> x11 = X11HandlesOf(window);
    if (!x11) {
        return InputWait::Unknown;
    }
    Display* display = x11->Connection;
    // Sends what is buffered, and takes in what already came, which no poll would see.
    if (XPending(display) > 0) {
        return InputWait::Arrived;
    }
    pollfd ends[2] = {{ConnectionNumber(display), POLLIN, 0}, {alsoFd, POLLIN, 0}};
    // An error or an interrupted wait is for the caller to look at too.
    return poll(ends, alsoFd >= 0 ? 2 : 1, timeoutMs) == 0 ? InputWait::TimedOut : InputWait::Arrived;
}

} // namespace kolvain::platform
