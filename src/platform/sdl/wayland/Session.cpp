// Wayland as the second choice of display, after X.
#include "platform/sdl/wayland/Session.h"

#include <SDL.h>

#include <cstdlib>

namespace kolvain::platform {

bool WaylandSessionRuns() noexcept
{
    return std::getenv("WAYLAND_DISPLAY") != nullptr;
}

void ChooseWayland(bool composeSkipped) noexcept
{
    if (composeSkipped) {
        unsetenv("XCOMPOSEFILE");
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
}

} // namespace kolvain::platform
