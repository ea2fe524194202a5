// Our X windows destroyed from outside (by a window killer, say), noticed and reported once each.
// Private to the platform; every function is harmless under another video driver.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kolvain::platform {

// Follows the X window behind a window we just made, so that its destruction
// from outside is noticed.
void WatchWindow(SDL_Window* window) noexcept;
// Before we destroy the window ourselves: errors about it stay quiet, and it
// is never reported lost.
void UnwatchWindow(SDL_Window* window) noexcept;
// Looks at an SDL_SYSWMEVENT for a window of ours being destroyed.
void NoteSystemEvent(const SDL_Event& event) noexcept;
// The SDL id of a window of ours found gone since, each reported once; 0 for none.
std::uint32_t TakeLostWindow() noexcept;

// For the error handler, which may run on any thread. A window of ours was
// destroyed, though not by us: it is reported once as lost. False when it is
// none of ours.
bool NoteWindowGone(unsigned long window) noexcept;
// True for a window of ours that no longer exists, lost or destroyed by us.
bool IsWindowGone(unsigned long window) noexcept;

} // namespace kolvain::platform
