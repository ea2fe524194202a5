// The scale of a Wayland output, as SDL2's API shows it, and our windows sized for it. Private to the back end.
#pragma once

#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;

namespace kolvain::platform {

// The whole factor the compositor scales the first output by (2 on a 2x output), 1
// when it scales nothing or when not on Wayland. SDL lists the output's own mode,
// in its device pixels, beside the desktop mode in logical ones only when the two
// differ: the factor is the widest mode's width over the desktop mode's.
int WaylandOutputScale() noexcept;

// What SDL is asked for, for a window of a width x height picture. A scaled Wayland
// output is asked for a window of its device pixels: sized in its logical ones, with
// the picture at full density, so that 2x shows it sharp rather than enlarged by the
// compositor. Elsewhere the picture's size, and the flags as they are.
struct WindowRequest {
    int Width;
    int Height;
    std::uint32_t Flags;
    int Density; // device pixels to a logical one
};
WindowRequest RequestForOutput(int width, int height, std::uint32_t flags) noexcept;

// Where the renderer of a window so made has no device pixels to give, the window is
// asked for the picture's whole size instead, and the compositor enlarges it.
void FitToRenderer(const WindowRequest& request, SDL_Window* window, SDL_Renderer* renderer, int width,
                   int height) noexcept;

} // namespace kolvain::platform
