// A window of the game as the back end keeps it: the system's window and its picture memory.
#pragma once

#include "Win32.h"

namespace kolvain::platform {

struct NativeWindow::Impl {
    std::uint32_t id = 0;
    HWND window = nullptr;
    int width = 0; // the picture's size, the client area's
    int height = 0;
    // The picture: a top-down 32-bit section in the layout of a PixelBuffer, selected into
    // a memory context that the presents and WM_PAINT copy from.
    HDC memory = nullptr;
    HBITMAP section = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    std::uint32_t* pixels = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool main = false; // no owner: the window whose room the toolkit fits it to
    HMONITOR monitor = nullptr; // the one it was on when last placed or moved
    bool minimised = false;
    bool closing = false; // our own DestroyWindow: not a window lost from outside
    // Where the system asked the window to go when its scale changed (WM_DPICHANGED): the
    // next Resize puts the window's top-left corner there.
    RECT suggested{};
    bool hasSuggested = false;

    // The picture's memory context and section at width x height (Present.cpp); they throw
    // when the system has no memory for it, leaving the old picture as it was.
    void CreatePicture();
    void ResizePicture(int newWidth, int newHeight);
    void ReleasePicture() noexcept;
    // Copies a picture that is not the section itself into it.
    void Take(const PixelBuffer& picture, TRect part) noexcept;
};

namespace win32 {
NativeWindow::Impl* ImplOf(HWND window) noexcept;
// A 32-bit top-down section of width x height, with its bits; null when refused.
HBITMAP Section(int width, int height, std::uint32_t*& bits) noexcept;
// WM_PAINT: the part the system asks for, from the picture.
void Paint(HWND window, const NativeWindow::Impl& impl) noexcept;
} // namespace win32

} // namespace kolvain::platform
