// The name an X window carries for task bars and docks. Private to the platform.
#pragma once

struct SDL_Window;

namespace kolvain::platform {

// Sets both parts of the window's WM_CLASS to `appId`, the desktop entry's name, so that
// task bars and docks match the window to the entry. SDL sets the class from the same
// setting, but SDL3 beneath SDL2's API takes the instance part from the program's file
// name. Harmless under another driver; call it before the window is first shown.
void NameX11Window(SDL_Window* window, const char* appId) noexcept;

} // namespace kolvain::platform
