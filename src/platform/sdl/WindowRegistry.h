// The open windows, for the event translation: which one has an id, and where each shows its picture.
// Private to the back end.
#pragma once

#include <cstdint>

#include "platform/Display.h"

struct SDL_Window;

namespace kolvain::platform {

// A window made, and one about to go.
void RegisterWindow(NativeWindow::Impl& window);
void UnregisterWindow(const NativeWindow::Impl& window) noexcept;

// A window may be larger than its picture when the window manager chose its size
// (full screen, maximised): the picture is then centred on black. Moves (x, y) from
// the window's coordinates to the picture's; unchanged for a window that is not ours.
void ToPictureCoordinates(std::uint32_t windowId, int& x, int& y) noexcept;

// The window's size changed: its next Present paints all of it again, the black
// around the picture included.
void WindowResized(std::uint32_t windowId) noexcept;

// One of our open windows, null when none is open.
SDL_Window* AnyOpenWindow() noexcept;

} // namespace kolvain::platform
