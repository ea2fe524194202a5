// The game's windows on Windows: created fixed and centred, their picture in a 32-bit DIB
// section that the form composes into, and the changed parts copied on screen with GDI.
#include <algorithm>
#include <cstring>

#include "WindowImpl.h"
#include "base/Exception.h"

namespace kolvain::platform {
namespace {

std::uint32_t nextId = 1;

// A 32-bit top-down section of width x height, with its bits.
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

// The picture as an icon of the window system's, opaque.
HICON IconOf(const PixelBuffer& picture, int size) noexcept
{
    std::uint32_t* bits = nullptr;
    HBITMAP colour = Section(size, size, bits);
    if (colour == nullptr)
        return nullptr;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int sx = x * picture.Width() / size;
            const int sy = y * picture.Height() / size;
            bits[y * size + x] = picture.At(sx, sy) | 0xFF000000u;
        }
    }
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

// The window's outer rectangle for a client area of width x height at the window's scale.
RECT Outer(DWORD style, DWORD exStyle, int width, int height, UINT dpi) noexcept
{
    RECT r{0, 0, width, height};
    using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    if (auto adjust = win32::Lookup<Adjust>(L"user32.dll", "AdjustWindowRectExForDpi"))
        adjust(&r, style, FALSE, exStyle, dpi);
    else
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return r;
}

// Centred on the rectangle, but not left of or above the whole desktop.
POINT Centred(const RECT& outer, const RECT& on) noexcept
{
    const int w = outer.right - outer.left;
    const int h = outer.bottom - outer.top;
    POINT at{on.left + (on.right - on.left - w) / 2, on.top + (on.bottom - on.top - h) / 2};
    at.x = std::max<LONG>(at.x, GetSystemMetrics(SM_XVIRTUALSCREEN));
    at.y = std::max<LONG>(at.y, GetSystemMetrics(SM_YVIRTUALSCREEN));
    return at;
}

} // namespace

namespace win32 {

NativeWindow::Impl* ImplOf(HWND window) noexcept
{
    return reinterpret_cast<NativeWindow::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace win32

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

NativeWindow::NativeWindow(const Options& options) : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    impl.id = nextId++;
    impl.width = options.Width;
    impl.height = options.Height;

    HWND owner = options.Owner != nullptr ? options.Owner->impl_->window : nullptr;
    // The main window: a title bar with no buttons but minimise (no system menu, so the
    // game is left through Exit), on the task bar. A box: owned, with its close button.
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    if (owner == nullptr) {
        style |= WS_OVERLAPPED | WS_MINIMIZEBOX;
        exStyle |= WS_EX_APPWINDOW;
    } else {
        style |= WS_POPUP | WS_SYSMENU;
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    if (options.StayOnTop)
        exStyle |= WS_EX_TOPMOST;

    impl.memory = CreateCompatibleDC(nullptr);
    impl.section = impl.memory != nullptr ? Section(impl.width, impl.height, impl.pixels) : nullptr;
    if (impl.section == nullptr) {
        if (impl.memory != nullptr)
            DeleteDC(impl.memory);
        throw Exception("Cannot create a window: no memory for its picture");
    }
    impl.oldBitmap = SelectObject(impl.memory, impl.section);

    const std::wstring title = win32::Wide(options.Title);
    impl.window = CreateWindowExW(exStyle, win32::WindowClassName(), title.c_str(), style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, impl.width, impl.height, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (impl.window == nullptr) {
        SelectObject(impl.memory, impl.oldBitmap);
        DeleteObject(impl.section);
        DeleteDC(impl.memory);
        throw Exception("Cannot create a window: the system refused it");
    }
    SetWindowLongPtrW(impl.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&impl));

    // Sized for the client area at the scale of the monitor it opened on, then centred: on
    // the owner for a box, on the whole desktop (all monitors) for the main window.
    const RECT outer = Outer(style, exStyle, impl.width, impl.height, win32::DpiOfWindow(impl.window));
    RECT on{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    on.right = on.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    on.bottom = on.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (owner != nullptr)
        GetWindowRect(owner, &on);
    const POINT at = Centred(outer, on);
    SetWindowPos(impl.window, nullptr, at.x, at.y, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    if (options.Icon != nullptr && options.Icon->Width() > 0) {
        impl.bigIcon = IconOf(*options.Icon, GetSystemMetrics(SM_CXICON));
        impl.smallIcon = IconOf(*options.Icon, GetSystemMetrics(SM_CXSMICON));
        if (GetClassLongPtrW(impl.window, GCLP_HICON) == 0) { // the executable carries none
            SendMessageW(impl.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(impl.bigIcon));
            SendMessageW(impl.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(impl.smallIcon));
        }
    }
}

NativeWindow::~NativeWindow()
{
    Impl& impl = *impl_;
    impl.closing = true;
    DestroyWindow(impl.window);
    SelectObject(impl.memory, impl.oldBitmap);
    DeleteObject(impl.section);
    DeleteDC(impl.memory);
    if (impl.bigIcon != nullptr)
        DestroyIcon(impl.bigIcon);
    if (impl.smallIcon != nullptr)
        DestroyIcon(impl.smallIcon);
}

std::uint32_t NativeWindow::Id() const noexcept
{
    return impl_->id;
}

void NativeWindow::Show(const PixelBuffer& picture)
{
    impl_->Take(picture, {0, 0, impl_->width, impl_->height});
    ShowWindow(impl_->window, SW_SHOWNORMAL);
    UpdateWindow(impl_->window);
    win32::QueueEvent({Event::Type::Shown, impl_->id});
}

void NativeWindow::Minimize()
{
    ShowWindow(impl_->window, SW_MINIMIZE);
}

void NativeWindow::Restore()
{
    ShowWindow(impl_->window, SW_RESTORE);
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

void NativeWindow::Resize(int width, int height)
{
    Impl& impl = *impl_;
    if (width == impl.width && height == impl.height)
        return;
    std::uint32_t* bits = nullptr;
    HBITMAP section = Section(width, height, bits);
    if (section == nullptr)
        throw Exception("Cannot resize a window: no memory for its picture");
    GdiFlush();
    SelectObject(impl.memory, section);
    DeleteObject(impl.section);
    impl.section = section;
    impl.pixels = bits;
    impl.width = width;
    impl.height = height;

    // The client area at the window's own scale; the top-left corner where the scale change
    // suggested, else where it is.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(impl.window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(impl.window, GWL_EXSTYLE));
    const RECT outer = Outer(style, exStyle, width, height, win32::DpiOfWindow(impl.window));
    RECT at{};
    if (impl.hasSuggested)
        at = impl.suggested;
    else
        GetWindowRect(impl.window, &at);
    impl.hasSuggested = false;
    SetWindowPos(impl.window, nullptr, at.left, at.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::uint32_t* NativeWindow::Pixels() noexcept
{
    GdiFlush(); // GDI is done with the section before the form draws into it
    return impl_->pixels;
}

} // namespace kolvain::platform
