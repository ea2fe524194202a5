// The game's windows on Windows: their one class, the scale each is shown at, and the windows
// made fixed and centred, and placed anew at another monitor's scale.
#include <algorithm>

#include "WindowImpl.h"
#include "base/Exception.h"

namespace kolvain::platform {
namespace {

constexpr const wchar_t* ClassName = L"KolvainWindow";
bool registered = false;
std::uint32_t nextId = 1;

// The picture as an icon of the window system's, opaque.
HICON IconOf(const PixelBuffer& picture, int size) noexcept
{
    std::uint32_t* bits = nullptr;
    HBITMAP colour = win32::Section(size, size, bits);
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

// Where a main window of this outer size placed at `at` lies inside its monitor's work area:
// moved just far enough, its left and top edges first where it is too large.
POINT InsideWorkArea(POINT at, const RECT& outer) noexcept
{
    const LONG w = outer.right - outer.left;
    const LONG h = outer.bottom - outer.top;
    const RECT placed{at.x, at.y, at.x + w, at.y + h};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &info))
        return at;
    const RECT& work = info.rcWork;
    return {std::max(work.left, std::min(at.x, work.right - w)), std::max(work.top, std::min(at.y, work.bottom - h))};
}

// Where a window first shows: centred on its owner for a box; for the main window on the whole
// desktop (all monitors), and inside its monitor's work area.
POINT FirstPlace(HWND owner, const RECT& outer) noexcept
{
    RECT on{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    on.right = on.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    on.bottom = on.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (owner != nullptr)
        GetWindowRect(owner, &on);
    const POINT at = Centred(outer, on);
    return owner != nullptr ? at : InsideWorkArea(at, outer);
}

} // namespace

namespace win32 {

Styles StylesOf(bool owned, bool stayOnTop) noexcept
{
    // The main window: a title bar with no buttons but minimise (no system menu, so the
    // game is left through Exit), on the task bar. A box: owned, with its close button.
    Styles styles{WS_CAPTION | WS_CLIPCHILDREN, 0};
    if (!owned) {
        styles.Style |= WS_OVERLAPPED | WS_MINIMIZEBOX;
        styles.ExStyle |= WS_EX_APPWINDOW;
    } else {
        styles.Style |= WS_POPUP | WS_SYSMENU;
        styles.ExStyle |= WS_EX_DLGMODALFRAME;
    }
    if (stayOnTop)
        styles.ExStyle |= WS_EX_TOPMOST;
    return styles;
}

RECT Outer(const Styles& styles, int width, int height, UINT dpi) noexcept
{
    RECT r{0, 0, width, height};
    using Adjust = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    if (auto adjust = Lookup<Adjust>(L"user32.dll", "AdjustWindowRectExForDpi"))
        adjust(&r, styles.Style, FALSE, styles.ExStyle, dpi);
    else
        AdjustWindowRectEx(&r, styles.Style, FALSE, styles.ExStyle);
    return r;
}

void RegisterWindowClass()
{
    if (registered)
        return;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
    // The executable's own icon, where it carries one; the windows set the game's picture too.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.lpszClassName = ClassName;
    if (RegisterClassExW(&windowClass) == 0)
        throw Exception("Cannot open the display: the window class was refused");
    registered = true;
}

void UnregisterWindowClass() noexcept
{
    if (!registered)
        return;
    UnregisterClassW(ClassName, GetModuleHandleW(nullptr));
    registered = false;
}

UINT DpiOfWindow(HWND window) noexcept
{
    using GetForWindow = UINT(WINAPI*)(HWND);
    if (auto get = Lookup<GetForWindow>(L"user32.dll", "GetDpiForWindow")) {
        if (const UINT dpi = get(window); dpi > 0)
            return dpi;
    }
    return SystemDpi();
}

NativeWindow::Impl* ImplOf(HWND window) noexcept
{
    return reinterpret_cast<NativeWindow::Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

} // namespace win32

NativeWindow::NativeWindow(const Options& options) : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    impl.id = nextId++;
    impl.width = options.Width;
    impl.height = options.Height;

    HWND owner = options.Owner != nullptr ? options.Owner->impl_->window : nullptr;
    impl.main = owner == nullptr;
    const win32::Styles styles = win32::StylesOf(owner != nullptr, options.StayOnTop);

    impl.CreatePicture();

    const std::wstring title = win32::Wide(options.Title);
    impl.window = CreateWindowExW(styles.ExStyle, ClassName, title.c_str(), styles.Style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, impl.width, impl.height, owner, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (impl.window == nullptr) {
        impl.ReleasePicture();
        throw Exception("Cannot create a window: the system refused it");
    }
    SetWindowLongPtrW(impl.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&impl));

    // Sized for the client area at the scale of the monitor it opened on, then placed.
    const RECT outer = win32::Outer(styles, impl.width, impl.height, win32::DpiOfWindow(impl.window));
    const POINT at = FirstPlace(owner, outer);
    SetWindowPos(impl.window, nullptr, at.x, at.y, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    impl.monitor = MonitorFromWindow(impl.window, MONITOR_DEFAULTTONEAREST);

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
    impl.ReleasePicture();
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

void NativeWindow::Resize(int width, int height)
{
    Impl& impl = *impl_;
    if (width == impl.width && height == impl.height)
        return;
    impl.ResizePicture(width, height);

    // The client area at the window's own scale; the top-left corner where the scale change
    // suggested, else where it is.
    const win32::Styles styles{static_cast<DWORD>(GetWindowLongPtrW(impl.window, GWL_STYLE)),
                               static_cast<DWORD>(GetWindowLongPtrW(impl.window, GWL_EXSTYLE))};
    const RECT outer = win32::Outer(styles, width, height, win32::DpiOfWindow(impl.window));
    RECT at{};
    if (impl.hasSuggested)
        at = impl.suggested;
    else
        GetWindowRect(impl.window, &at);
    impl.hasSuggested = false;
    POINT corner{at.left, at.top};
    if (!IsWindowVisible(impl.window))
        corner = FirstPlace(GetWindow(impl.window, GW_OWNER), outer); // as if made at this size
    else if (impl.main)
        corner = InsideWorkArea(corner, outer); // grown where it was: kept on its monitor
    SetWindowPos(impl.window, nullptr, corner.x, corner.y, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace kolvain::platform
