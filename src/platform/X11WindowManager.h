// What the game's windows tell the X window manager and take from it: the title bar's buttons,
// boxes as modal dialogs, and the input focus. Private to the platform; every function is
// harmless under another driver.
#pragma once

#include <SDL.h>

namespace kolvain::platform {

// Call it last before the window is first mapped, after SDL's own properties are written. A
// window without an owner is a fixed-size main window: a title bar with minimise and close, no
// maximise. A window with one is a modal dialog of it: close only, kept above it, minimised and
// restored with it by the manager.
void DescribeToWindowManager(SDL_Window* window, SDL_Window* owner) noexcept;
// Before the window is destroyed.
void ForgetWindowManagerWindow(SDL_Window* window) noexcept;

// Looks at an SDL_SYSWMEVENT for what concerns the focus. SDL announces WM_TAKE_FOCUS but leaves
// the offer to the program, and a manager that hands the focus over only that way (xfwm4 after
// another window closed) would leave the keyboard with itself; so the offer is taken here. A
// button pressed in a window of ours that does not hold the focus takes it too (for the window's
// box when one is up), as managers that believe the window focused already do nothing on a click.
void FollowFocusEvent(const SDL_Event& event) noexcept;

} // namespace kolvain::platform
