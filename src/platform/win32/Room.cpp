// The room the main window has on Windows: its monitor's work area (less the task bar and any
// bar docked at a side) less the frame and caption the system draws at the display's scale.
#include "WindowImpl.h"

#include <algorithm>

namespace kolvain::platform {

Room NativeWindow::MainRoom(const NativeWindow* window, int pixelsPerInch) noexcept
{
    HMONITOR monitor = window != nullptr ? MonitorFromWindow(window->impl_->window, MONITOR_DEFAULTTONEAREST)
                                         : win32::StartMonitor();
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info))
        return {};
    const UINT dpi = pixelsPerInch > 0 ? static_cast<UINT>(pixelsPerInch)
                                       : window != nullptr ? win32::DpiOfWindow(window->impl_->window)
                                                           : win32::SystemDpi();
    // The frame around an empty client area: what the system adds on each side, at that scale.
    const RECT frame = win32::Outer(win32::StylesOf(false, false), 0, 0, dpi);
    const RECT& work = info.rcWork;
    return {static_cast<int>(std::max<LONG>(1, (work.right - work.left) - (frame.right - frame.left))),
            static_cast<int>(std::max<LONG>(1, (work.bottom - work.top) - (frame.bottom - frame.top)))};
}

} // namespace kolvain::platform
