// The name the desktop knows the game's windows by, set once and read back from the same place.
#include "platform/sdl/AppId.h"

#include <cstdlib>

namespace kolvain::platform {

namespace {

// SDL2 takes the class from this; it is also where a user sets a name of their own.
constexpr char ClassSetting[] = "SDL_VIDEO_X11_WMCLASS";

} // namespace

void AnnounceAppId() noexcept
{
    // SDL2 reads the first two; SDL3 beneath SDL2's API the app id.
    setenv(ClassSetting, AppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", AppId, 0);
    setenv("SDL_APP_ID", AppId, 0);
}

const char* WindowClassName() noexcept
{
    const char* name = std::getenv(ClassSetting);
    return name != nullptr && *name != '\0' ? name : AppId;
}

} // namespace kolvain::platform
