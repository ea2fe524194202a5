// The room the main window has: its display's usable bounds (the work area) less the frame the
// window manager draws, in device pixels; and the watch that tells when it changed.
#include "platform/sdl/Room.h"

#include <algorithm>

#include "platform/sdl/VideoDriver.h"
#include "platform/sdl/WindowImpl.h"
#include "platform/sdl/wayland/OutputScale.h"
#include "platform/sdl/x11/WindowManager.h"

namespace kolvain::platform {

namespace {

struct Watch {
    std::uint32_t Window = 0; // the main window's id; 0 while there is none
    int PixelsPerInch = 0;    // the scale the room was last told for
    Room Told;
    bool Asked = false; // a room was told at all
    bool Reported = false; // a change was reported and the room not asked since
    Millis Next = 0;
};

Watch watch;

// The frame around the window, in device pixels, on each side. A window manager on X tells
// it once the window is managed; without one there is none. Otherwise (before the window is
// made or managed, on Wayland, whose decorations SDL2 does not measure) a caption and thin
// edges at the display's scale, as the usual desktops draw them.
struct Frame {
    int Left;
    int Right;
    int Top;
    int Bottom;
};

Frame FrameOf(SDL_Window* window, int pixelsPerInch, int density)
{
    if (const std::optional<X11FrameExtents> x11 = FrameExtentsOf(window)) {
        return {x11->Left, x11->Right, x11->Top, x11->Bottom};
    }
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (window != nullptr && CurrentVideoDriver() != VideoDriver::X11 &&
        (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0 &&
        SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top > 0) {
        return {left * density, right * density, top * density, bottom * density};
    }
    const int scale = pixelsPerInch > 0 ? pixelsPerInch : 96;
    const auto atScale = [scale](int pixels) { return (pixels * scale + 95) / 96; };
    return {atScale(4), atScale(4), atScale(30), atScale(4)};
}

// The display a window is on; for none, the one a main window opens on, at the middle of the
// whole desktop. -1 when SDL knows none.
int DisplayOf(SDL_Window* window)
{
    if (window != nullptr) {
        return SDL_GetWindowDisplayIndex(window);
    }
    const SDL_Rect desktop = WholeDesktop();
    const SDL_Point middle{desktop.x + desktop.w / 2, desktop.y + desktop.h / 2};
    const int display = SDL_GetPointDisplayIndex(&middle);
    return display >= 0 ? display : 0;
}

Room Measure(SDL_Window* window, int pixelsPerInch)
{
    const int display = DisplayOf(window);
    SDL_Rect usable{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return {};
    }
    // Wayland's bounds are in logical pixels, our windows of device ones.
    const int density = WaylandOutputScale();
    const Frame frame = FrameOf(window, pixelsPerInch, density);
    return {std::max(1, usable.w * density - frame.Left - frame.Right),
            std::max(1, usable.h * density - frame.Top - frame.Bottom)};
}

// The watched window while it is on screen; null while hidden, minimised or not watched.
SDL_Window* WatchedOnScreen() noexcept
{
    if (watch.Window == 0 || !watch.Asked) {
        return nullptr;
    }
    SDL_Window* window = SDL_GetWindowFromID(watch.Window);
    if (window == nullptr) {
        return nullptr;
    }
    const Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0 ? window : nullptr;
}

} // namespace

SDL_Rect WholeDesktop() noexcept
{
    SDL_Rect desktop{0, 0, 0, 0};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            SDL_UnionRect(&desktop, &bounds, &desktop);
        }
    }
    return desktop;
}

Room NativeWindow::MainRoom(const NativeWindow* window, int pixelsPerInch) noexcept
{
    const Room room = Measure(window != nullptr ? window->impl_->Window : nullptr, pixelsPerInch);
    if (window == nullptr || window->impl_->Id == watch.Window || watch.Window == 0) {
        watch.PixelsPerInch = pixelsPerInch;
        watch.Told = room;
        watch.Asked = true;
        watch.Reported = false;
        watch.Next = Now() + RoomLook;
    }
    return room;
}

void WatchRoom(std::uint32_t window) noexcept
{
    watch.Window = window;
    watch.Reported = false;
    watch.Next = 0; // the frame is known once the window is managed: looked at when shown
}

void UnwatchRoom(std::uint32_t window) noexcept
{
    if (watch.Window == window) {
        watch = {};
    }
}

bool RoomChangedSinceTold(std::uint32_t& window)
{
    if (watch.Reported || Now() < watch.Next) {
        return false;
    }
    SDL_Window* shown = WatchedOnScreen();
    if (shown == nullptr) {
        return false;
    }
    watch.Next = Now() + RoomLook;
    if (Measure(shown, watch.PixelsPerInch) == watch.Told) {
        return false;
    }
    watch.Reported = true;
    window = watch.Window;
    return true;
}

std::optional<Millis> UntilRoomLook() noexcept
{
    if (watch.Reported || WatchedOnScreen() == nullptr) {
        return std::nullopt;
    }
    const Millis now = Now();
    return watch.Next > now ? watch.Next - now : 0;
}

void KeepInWorkArea(SDL_Window* window) noexcept
{
    if (CurrentVideoDriver() == VideoDriver::Wayland) {
        return; // the compositor places windows there, not the program
    }
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable{0, 0, 0, 0};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        return;
    }
    const Frame frame = FrameOf(window, watch.PixelsPerInch, 1);
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    // A window not shown yet is placed by its frame's corner (the manager puts the frame where
    // it was asked to), a shown one by its client area's.
    const bool shown = (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
    const int left = shown ? x - frame.Left : x;
    const int top = shown ? y - frame.Top : y;
    const int width = frame.Left + w + frame.Right;
    const int height = frame.Top + h + frame.Bottom;
    // Inside the work area, its left and top edges first where it is too large.
    const int dx = std::max(usable.x, std::min(left, usable.x + usable.w - width)) - left;
    const int dy = std::max(usable.y, std::min(top, usable.y + usable.h - height)) - top;
    if (dx != 0 || dy != 0) {
        SDL_SetWindowPosition(window, x + dx, y + dy);
    }
}

void LookAtRoomSoon() noexcept
{
    // A moment later: a burst of events (a window dragged) comes to one look.
    constexpr Millis Soon = 50;
    watch.Next = std::min(watch.Next, Now() + Soon);
}

} // namespace kolvain::platform
