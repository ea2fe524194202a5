// The X connection and window behind an SDL window: the one place that asks SDL for them.
#pragma once

#include <X11/Xlib.h>

#include <optional>

struct SDL_Window;

namespace kolvain::platform {

struct X11Handles {
    ::Display* Connection;
    ::Window Window;
};

// None for no window, or one of another video driver.
std::optional<X11Handles> X11HandlesOf(SDL_Window* window) noexcept;

} // namespace kolvain::platform
