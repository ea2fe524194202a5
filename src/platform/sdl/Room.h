// The main window's room, and its watch for changes SDL sends no event for. Private to the back end.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/Display.h"

namespace kolvain::platform {

// The rectangle spanning all displays, in SDL's coordinates.
SDL_Rect WholeDesktop() noexcept;

// The main window made (it is watched from now on, for the room last told of a window to be
// made) and gone.
void WatchRoom(std::uint32_t window) noexcept;
void UnwatchRoom(std::uint32_t window) noexcept;
// Whether the main window's room differs from what MainRoom last told, looked at when due:
// every RoomLook ms while the window is shown, and at once after LookAtRoomSoon. True, with
// the window's id, the first time it differs: the program is to ask again.
bool RoomChangedSinceTold(std::uint32_t& window);
// How long the wait may sleep before the next look is due; none while nothing is watched.
std::optional<Millis> UntilRoomLook() noexcept;
// A window shown, moved or put on another display, a display added or turned, the frame's
// extents or the work area told anew: the room may be another, and the next wait looks.
void LookAtRoomSoon() noexcept;

// Moves the main window, where part of it (its frame included) lies off its display's work area,
// just far enough to lie inside, as far as it fits: as it shows first, and when it grows.
void KeepInWorkArea(SDL_Window* window) noexcept;

// SDL2 tells of no work area that changed: asked again this often, cheaply.
constexpr Millis RoomLook = 2000;

} // namespace kolvain::platform
