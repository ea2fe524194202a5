// The X connection and window behind an SDL window, from SDL's window-manager information.
#include "platform/sdl/x11/Handles.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace kolvain::platform {

std::optional<X11Handles> X11HandlesOf(SDL_Window* window) noexcept
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    return X11Handles{info.info.x11.display, info.info.x11.window};
}

} // namespace kolvain::platform
