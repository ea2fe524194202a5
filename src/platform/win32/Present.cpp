// Putting pictures on screen on Windows: the window's picture in a 32-bit DIB section that the
// form composes into, its changed parts copied on screen with GDI, and the WM_PAINT blit.
#include <algorithm>
#include <cstring>

#include "WindowImpl.h"
#include "base/Exception.h"

namespace kolvain::platform {

namespace win32 {

HBITMAP Section(int width, int height, std::uint32_t*& bits) noexcept
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows top-down, as a PixelBuffer's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<std::uint32_t*>(memory);
    return bitmap;
}

void Paint(HWND window, const NativeWindow::Impl& impl) noexcept
{
    PAINTSTRUCT paint;
    HDC target = BeginPaint(window, &paint);
    const RECT& r = paint.rcPaint;
    BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, impl.memory, r.left, r.top, SRCCOPY);
    EndPaint(window, &paint);
}

} // namespace win32

void NativeWindow::Impl::CreatePicture()
{
    memory = CreateCompatibleDC(nullptr);
    section = memory != nullptr ? win32::Section(width, height, pixels) : nullptr;
    if (section == nullptr) {
        if (memory != nullptr)
            DeleteDC(memory);
        memory = nullptr;
        throw Exception("Cannot create a window: no memory for its picture");
    }
    oldBitmap = SelectObject(memory, section);
}

void NativeWindow::Impl::ReleasePicture() noexcept
{
    SelectObject(memory, oldBitmap);
    DeleteObject(section);
    DeleteDC(memory);
}

void NativeWindow::Impl::ResizePicture(int newWidth, int newHeight)
{
    std::uint32_t* bits = nullptr;
    HBITMAP bigger = win32::Section(newWidth, newHeight, bits);
    if (bigger == nullptr)
        throw Exception("Cannot resize a window: no memory for its picture");
    GdiFlush();
    SelectObject(memory, bigger);
    DeleteObject(section);
    section = bigger;
    pixels = bits;
    width = newWidth;
    height = newHeight;
}

void NativeWindow::Impl::Take(const PixelBuffer& picture, TRect part) noexcept
{
    if (pixels == nullptr || picture.Data() == pixels || picture.Width() != width || picture.Height() != height)
        return;
    GdiFlush();
    const int w = std::min(part.Right, width) - std::max(part.Left, 0);
    for (int y = std::max(part.Top, 0); y < std::min(part.Bottom, height) && w > 0; ++y) {
        const int x = std::max(part.Left, 0);
        std::memcpy(pixels + y * width + x, picture.Data() + y * width + x, static_cast<std::size_t>(w) * 4u);
    }
}

void NativeWindow::Present(const PixelBuffer& picture, std::span<const TRect> parts)
{
    Impl& impl = *impl_;
    if (impl.minimised)
        return;
    HDC target = GetDC(impl.window);
    if (target == nullptr)
        return;
    for (const TRect& part : parts) {
        impl.Take(picture, part);
        BitBlt(target, part.Left, part.Top, part.Right - part.Left, part.Bottom - part.Top, impl.memory,
               part.Left, part.Top, SRCCOPY);
    }
    ReleaseDC(impl.window, target);
}

std::uint32_t* NativeWindow::Pixels() noexcept
{
    GdiFlush(); // GDI is done with the section before the form draws into it
    return impl_->pixels;
}

} // namespace kolvain::platform
