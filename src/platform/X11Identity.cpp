// WM_CLASS set by the game itself, the same under every SDL beneath SDL2's API.
#include "platform/X11Identity.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <string>

namespace kolvain::platform {

void NameX11Window(SDL_Window* window, const char* appId) noexcept
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    std::string name = appId; // Xlib takes the strings as writable
    std::string className = appId;
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = className.data();
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

} // namespace kolvain::platform
