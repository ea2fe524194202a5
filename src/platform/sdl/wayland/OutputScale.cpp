// The Wayland output's scale from SDL's display modes, and windows of its device pixels.
#include "platform/sdl/wayland/OutputScale.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/VideoDriver.h"

namespace kolvain::platform {

// Derives a whole scale from the modes of display 0, sizes a window request by it, and checks the
// result once a renderer exists. The density carried in the request links the last two steps: at 1
// the size stays as given and the later check does nothing.
int WaylandOutputScale() noexcept
{
    SDL_DisplayMode desktop;
    if (CurrentVideoDriver() != VideoDriver::Wayland || SDL_GetDesktopDisplayMode(0, &desktop) != 0 ||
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
    // Widest mode 3840 over desktop 1920 gives 2; 2880 over 1920 is 1.5 and also rounds to 2.
    const long scale = std::lround(static_cast<double>(native) / desktop.w);
    return static_cast<int>(std::clamp(scale, 1L, static_cast<long>(Most)));
}

WindowRequest RequestForOutput(int width, int height, std::uint32_t flags) noexcept
{
    const int density = WaylandOutputScale();
    if (density <= 1) {
        return {width, height, flags, density};
    }
    // Rounded up so the window is not short of device pixels: a width of 801 at density 2 asks for
    // 401, which covers 802.
    return {(width + density - 1) / density, (height + density - 1) / density, flags | SDL_WINDOW_ALLOW_HIGHDPI,
            density};
}

void FitToRenderer(const WindowRequest& request, SDL_Window* window, SDL_Renderer* renderer, int width,
                   int height) noexcept
{
    int w = 0;
    int h = 0;
    if (request.Density > 1 && SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && (w < width || h < height)) {
        SDL_SetWindowSize(window, width, height); // no device pixels to be had: the whole picture, enlarged
    }
}

} // namespace kolvain::platform
