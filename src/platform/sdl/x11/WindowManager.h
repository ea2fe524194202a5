// What the game's windows tell the X window manager and take from it: the title bar's buttons,
// boxes as modal dialogs, and the input focus. Private to the platform; every function is
// harmless under another driver.
#pragma once

#include <SDL.h>

#include <optional>

namespace kolvain::platform {

// Call it last before the window is first mapped, after SDL's own properties are written. A
// window without an owner is a fixed-size main window: a title bar with minimise and close, no
// maximise. A window with one is a modal dialog of it: close only, kept above it, minimised and
// restored with it by the manager.
void DescribeToWindowManager(SDL_Window* window, SDL_Window* owner) noexcept;
// Before the window is destroyed.
void ForgetWindowManagerWindow(SDL_Window* window) noexcept;

// Looks at an SDL_SYSWMEVENT for what concerns the focus, and takes the focus for the window (for
// its box while one is up) when the manager offers it, marks the window focused, or the player
// clicks in it. After another window closed, xfwm4 marks the game focused (_NET_WM_STATE_FOCUSED)
// but leaves the keyboard with a window of its own, and as it believes the game focused, a click
// changes nothing for it either. SDL announces WM_TAKE_FOCUS but leaves the offer to the program.
void FollowFocusEvent(const SDL_Event& event) noexcept;

// The frame the window manager draws around a window, on each side, in pixels: what it told
// in _NET_FRAME_EXTENTS once it manages the window; none at all where no manager runs. None
// (not known) before the manager tells it, for no window, and off X.
struct X11FrameExtents {
    int Left;
    int Right;
    int Top;
    int Bottom;
};
std::optional<X11FrameExtents> FrameExtentsOf(SDL_Window* window) noexcept;

// Whether an SDL_SYSWMEVENT tells of something the main window's room follows: a window's
// frame extents, or the desktop's work area, written anew.
bool TellsOfRoom(const SDL_Event& event) noexcept;

} // namespace kolvain::platform
