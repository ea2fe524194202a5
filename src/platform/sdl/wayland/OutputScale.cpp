// The Wayland output's scale from SDL's display modes.
#include "platform/sdl/wayland/OutputScale.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kolvain::platform {

int WaylandOutputScale() noexcept
{
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_DisplayMode desktop;
    if (driver == nullptr || std::strcmp(driver, "wayland") != 0 || SDL_GetDesktopDisplayMode(0, &desktop) != 0 ||
        desktop.w <= 0) {
        return 1;
    }
    int native = desktop.w;
    for (int i = 0, modes = SDL_GetNumDisplayModes(0); i < modes; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0) {
            native = std::max(native, mode.w);
        }
    }
    constexpr int Most = 4;
    const long scale = std::lround(static_cast<double>(native) / desktop.w);
    return static_cast<int>(std::clamp(scale, 1L, static_cast<long>(Most)));
}

} // namespace kolvain::platform
