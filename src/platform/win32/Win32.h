// What the Windows back end's files share. Private to the back end: only this folder includes
// the system's headers.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/Display.h"

namespace kolvain::platform::win32 {

// UTF-8, the toolkit's text, to the system's UTF-16 and back.
std::wstring Wide(const std::string& text);
std::string Utf8(const wchar_t* text, int length = -1);

// The one window class of the game's windows (Window.cpp), registered when the display opens.
void RegisterWindowClass();
void UnregisterWindowClass() noexcept;
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);

// Events the window procedure took from the system, waiting for WaitEvent.
void QueueEvent(const Event& event);

// Deletes the fonts the text was drawn with; CloseDisplay calls it.
void ReleaseFonts() noexcept;

// The pixels per inch a window is shown at (its monitor's, where the system tells
// each monitor's apart), else the system's.
UINT DpiOfWindow(HWND window) noexcept;
UINT SystemDpi() noexcept;
// The monitor at the middle of the whole desktop, where the main window opens.
HMONITOR StartMonitor() noexcept;

// The styles of the game's windows: a main window's, or a box's (owned).
struct Styles {
    DWORD Style;
    DWORD ExStyle;
};
Styles StylesOf(bool owned, bool stayOnTop) noexcept;
// A window's outer rectangle for a client area of width x height at a scale, as the system
// frames a window of these styles there.
RECT Outer(const Styles& styles, int width, int height, UINT dpi) noexcept;

// A function of a newer Windows, looked up at run time: null where the system lacks it.
template <typename Function>
Function Lookup(const wchar_t* module, const char* name) noexcept
{
    HMODULE handle = GetModuleHandleW(module);
    if (handle == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

} // namespace kolvain::platform::win32
