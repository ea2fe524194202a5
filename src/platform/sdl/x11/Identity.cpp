// WM_CLASS set by the game itself, the same under every SDL beneath SDL2's API.
#include "platform/sdl/x11/Identity.h"

#include <X11/Xutil.h>

#include <string>

#include "platform/sdl/x11/Handles.h"

namespace kolvain::platform {

void NameX11Window(SDL_Window* window, const char* appId) noexcept
{
    const std::optional<X11Handles> x11 = X11HandlesOf(window);
    if (!x11) {
        return;
    }
    std::string name = appId; // Xlib takes the strings as writable
    std::string className = appId;
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = className.data();
    XSetClassHint(x11->Connection, x11->Window, &hint);
}

} // namespace kolvain::platform
