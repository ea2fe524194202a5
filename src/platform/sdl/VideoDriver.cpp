// Which video driver SDL runs, and which one the environment asks for.
#include "platform/sdl/VideoDriver.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace kolvain::platform {

VideoDriver CurrentVideoDriver() noexcept
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return VideoDriver::NoDisplay;
    }
    if (std::strcmp(driver, "x11") == 0) {
        return VideoDriver::X11;
    }
    if (std::strcmp(driver, "wayland") == 0) {
        return VideoDriver::Wayland;
    }
    return VideoDriver::Other;
}

const char* ChosenVideoDriver() noexcept
{
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen != nullptr && *chosen != '\0' ? chosen : nullptr;
}

} // namespace kolvain::platform
