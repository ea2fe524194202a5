// The display on Windows: the clock, the process's DPI awareness, and the desktop's scale.
#include "Win32.h"

#include <shellscalingapi.h>

namespace kolvain::platform {
namespace {

// Per-monitor awareness (version 2 where there is one) when no manifest asked for it already;
// Windows 7 knows only the system's scale.
void BecomeDpiAware() noexcept
{
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (auto set = win32::Lookup<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) || set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE))
            return;
        if (GetLastError() == ERROR_ACCESS_DENIED)
            return; // set before, by the manifest
    }
    using SetAware = BOOL(WINAPI*)();
    if (auto aware = win32::Lookup<SetAware>(L"user32.dll", "SetProcessDPIAware"))
        aware();
}

} // namespace

Millis Now() noexcept
{
    return static_cast<Millis>(GetTickCount64());
}

void OpenDisplay()
{
    // Once per process: the awareness cannot change after the first window.
    static bool aware = false;
    if (!aware) {
        BecomeDpiAware();
        aware = true;
    }
    win32::RegisterWindowClass();
}

void CloseDisplay() noexcept
{
    win32::ReleaseFonts();
    win32::UnregisterWindowClass();
}

bool PointerIsFinger() noexcept
{
    return false; // a desktop's: a touch screen's taps come as clicks
}

int DesktopPixelsPerInch() noexcept
{
    HMONITOR monitor = win32::StartMonitor();
    using GetForMonitor = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    if (shcore != nullptr) {
        auto get = reinterpret_cast<GetForMonitor>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0, y = 0;
        const bool known = get != nullptr && get(monitor, MDT_EFFECTIVE_DPI, &x, &y) == S_OK && y > 0;
        FreeLibrary(shcore);
        if (known)
            return static_cast<int>(y);
    }
    return static_cast<int>(win32::SystemDpi());
}

namespace win32 {

HMONITOR StartMonitor() noexcept
{
    const POINT middle{GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN) / 2,
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN) / 2};
    return MonitorFromPoint(middle, MONITOR_DEFAULTTOPRIMARY);
}

UINT SystemDpi() noexcept
{
    using GetForSystem = UINT(WINAPI*)();
    if (auto get = Lookup<GetForSystem>(L"user32.dll", "GetDpiForSystem"))
        return get();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96u;
}

} // namespace win32
} // namespace kolvain::platform
