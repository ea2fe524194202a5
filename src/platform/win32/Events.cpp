// The message loop's wait and the window procedure: the system's messages as the toolkit's events.
#include "WindowImpl.h"

#include <windowsx.h>

#include <algorithm>
#include <deque>

namespace kolvain::platform {
namespace {

std::deque<Event> queued;

// The toolkit's timers while the system runs a loop of its own (a window dragged by its title
// bar, its menu open): a system timer on the window calls the idle handler when they are due.
IdleHandler idle;
constexpr UINT_PTR IdleTimer = 1;
bool inSystemLoop = false;

void ScheduleIdle(HWND window, std::optional<Millis> next)
{
    // Nothing due: looked at again now and then, since a box's answer may start a timer.
    const Millis wait = next ? *next : 100;
    SetTimer(window, IdleTimer, static_cast<UINT>(std::clamp<Millis>(wait, USER_TIMER_MINIMUM, 100)), nullptr);
}

void RunIdle(HWND window)
{
    KillTimer(window, IdleTimer); // not again while the handler runs (a box's loop, say)
    std::optional<Millis> next;
    if (idle)
        next = idle();
    if (inSystemLoop && IsWindow(window))
        ScheduleIdle(window, next);
}

bool TakeQueued(Event& event)
{
    if (queued.empty())
        return false;
    event = queued.front();
    queued.pop_front();
    return true;
}

} // namespace

namespace win32 {

void QueueEvent(const Event& event)
{
    queued.push_back(event);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    NativeWindow::Impl* impl = ImplOf(window);
    if (impl == nullptr)
        return DefWindowProcW(window, message, w, l);
    const std::uint32_t id = impl->id;
    switch (message) {
    case WM_CLOSE: // the task bar's Close, Alt+F4, a box's close button
        QueueEvent({Event::Type::Close, id});
        return 0;
    case WM_DESTROY:
        if (!impl->closing)
            QueueEvent({Event::Type::Destroyed, id});
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (w)
            QueueEvent({Event::Type::Quit, id});
        return 0;
    case WM_ERASEBKGND:
        return 1; // the picture covers the whole client area: no flicker of a background
    case WM_PAINT:
        Paint(window, *impl); // Present.cpp
        return 0;
    case WM_SIZE:
        if (w == SIZE_MINIMIZED && !impl->minimised) {
            impl->minimised = true;
            QueueEvent({Event::Type::Hidden, id});
        } else if (w == SIZE_RESTORED && impl->minimised) {
            impl->minimised = false;
            QueueEvent({Event::Type::Shown, id});
        }
        return 0;
    case WM_KEYDOWN:
        // The system's virtual keys are the game's: the keypad's arrows (Num Lock off) included.
        if (w != 0)
            QueueEvent({Event::Type::KeyDown, id, static_cast<int>(w)});
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(window);
        QueueEvent({Event::Type::MouseDown, id, 0, GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        QueueEvent({Event::Type::MouseUp, id, 0, GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        return 0;
    case WM_MOUSEMOVE:
        QueueEvent({Event::Type::MouseMove, id, 0, GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        return 0;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        inSystemLoop = true;
        ScheduleIdle(window, Millis{0});
        return 0;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        inSystemLoop = false;
        KillTimer(window, IdleTimer);
        return 0;
    case WM_TIMER:
        if (w == IdleTimer) {
            RunIdle(window);
            return 0;
        }
        return DefWindowProcW(window, message, w, l);
    case WM_SETTINGCHANGE:
        // The task bar moved, grew or hid itself: the main window's room is another.
        if (w == SPI_SETWORKAREA && impl->main)
            QueueEvent({Event::Type::RoomChanged, id});
        return DefWindowProcW(window, message, w, l);
    case WM_DISPLAYCHANGE: // a monitor's resolution or layout changed
        if (impl->main)
            QueueEvent({Event::Type::RoomChanged, id});
        return DefWindowProcW(window, message, w, l);
    case WM_WINDOWPOSCHANGED:
        // Moved to another monitor (of the same scale: another one's comes as WM_DPICHANGED too).
        if (impl->main && !IsIconic(window)) {
            HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
            if (monitor != impl->monitor) {
                if (impl->monitor != nullptr) // not while it is first placed
                    QueueEvent({Event::Type::RoomChanged, id});
                impl->monitor = monitor;
            }
        }
        return DefWindowProcW(window, message, w, l);
    case WM_DPICHANGED:
        // The picture keeps its size until the form, laid out at the new scale, Resizes the
        // window: then it goes where the system suggests.
        if (l != 0) {
            impl->suggested = *reinterpret_cast<const RECT*>(l);
            impl->hasSuggested = true;
        }
        QueueEvent({Event::Type::ScaleChanged, id, 0, 0, 0, static_cast<int>(LOWORD(w))});
        return 0;
    default:
        return DefWindowProcW(window, message, w, l);
    }
}

} // namespace win32

void SetIdleHandler(IdleHandler handler)
{
    idle = std::move(handler);
}

bool WaitEvent(Event& event, std::optional<Millis> timeout)
{
    const Millis deadline = timeout ? Now() + *timeout : 0;
    for (;;) {
        if (TakeQueued(event))
            return true;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                win32::QueueEvent({Event::Type::Quit, 0});
                break;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (!queued.empty())
                break;
        }
        if (TakeQueued(event))
            return true;
        DWORD wait = INFINITE;
        if (timeout) {
            const Millis now = Now();
            if (now >= deadline)
                return false;
            wait = static_cast<DWORD>(deadline - now);
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

} // namespace kolvain::platform
