// The X connection, window and events behind SDL's, from SDL's window-manager information.
#include "platform/sdl/x11/Handles.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace kolvain::platform {

// Both functions check SDL's subsystem tag before they read the X11 member of a union, which holds
// something else under another driver.
std::optional<X11Handles> X11HandlesOf(SDL_Window* window) noexcept
{
    SDL_SysWMinfo info;
    // SDL checks this version to know the caller's struct layout, so it must be set before the
    // query.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Handles{info.info.x11.display, info.info.x11.window};
}

const XEvent* X11EventOf(const SDL_Event& event) noexcept
{
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    // Points into SDL's own message, so it must not outlive that.
    return &event.syswm.msg->msg.x11.event;
}

} // namespace kolvain::platform
