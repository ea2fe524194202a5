// The X connection and window behind an SDL window, and the X event behind an SDL one: the one
// place that asks SDL for them.
#pragma once

#include <X11/Xlib.h>

#include <optional>

struct SDL_Window;
union SDL_Event;

namespace kolvain::platform {

struct X11Handles {
    ::Display* Connection;
    ::Window Window;
};

// None for no window, or one of another video driver.
std::optional<X11Handles> X11HandlesOf(SDL_Window* window) noexcept;

// The X event an SDL_SYSWMEVENT carries; null for any other event, or one from another system.
const XEvent* X11EventOf(const SDL_Event& event) noexcept;

} // namespace kolvain::platform
