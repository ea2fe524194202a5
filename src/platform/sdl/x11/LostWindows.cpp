// Our X windows followed until they go, so that one destroyed from outside is reported as lost.
#include "platform/sdl/x11/LostWindows.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/sdl/x11/Handles.h"

namespace kolvain::platform {

namespace {

struct Watched {
    enum class State {
        Alive,
        Lost,     // destroyed from outside, not reported yet
        Reported, // destroyed from outside, reported
        Retired,  // destroyed by us
    };
    XID Window;
    std::uint32_t Id;
    State Now;
};

// Every X window the game made, oldest first. The error handler may run on
// SDL's wake-up connection, from another thread, hence the lock.
std::mutex watchLock;
std::vector<Watched> watched;
// Windows we destroyed are remembered a while: errors about them arrive late,
// at the next round trip, and must stay quiet.
constexpr std::size_t RetiredKept = 32;

Watched* Find(XID window)
{
    const auto found =
        std::find_if(watched.begin(), watched.end(), [window](const Watched& w) { return w.Window == window; });
    return found != watched.end() ? &*found : nullptr;
}

} // namespace

bool NoteWindowGone(unsigned long window) noexcept
{
    const std::lock_guard<std::mutex> lock(watchLock);
    Watched* w = Find(window);
    if (w == nullptr) {
        return false;
    }
    if (w->Now == Watched::State::Alive) {
        w->Now = Watched::State::Lost;
    }
    return true;
}

bool IsWindowGone(unsigned long window) noexcept
{
    const std::lock_guard<std::mutex> lock(watchLock);
    const Watched* w = Find(window);
    return w != nullptr && w->Now != Watched::State::Alive;
}

namespace {

bool IsRetired(const Watched& w)
{
    return w.Now == Watched::State::Retired;
}

} // namespace

void WatchWindow(SDL_Window* window) noexcept
{
    const std::optional<X11Handles> x11 = X11HandlesOf(window);
    if (!x11) {
        return;
    }
    // The destruction shows as a DestroyNotify, which SDL passes on only this way.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    const std::lock_guard<std::mutex> lock(watchLock);
    if (static_cast<std::size_t>(std::count_if(watched.begin(), watched.end(), IsRetired)) >= RetiredKept) {
        watched.erase(std::find_if(watched.begin(), watched.end(), IsRetired));
    }
    watched.push_back({x11->Window, SDL_GetWindowID(window), Watched::State::Alive});
}

void UnwatchWindow(SDL_Window* window) noexcept
{
    const std::optional<X11Handles> x11 = X11HandlesOf(window);
    if (!x11) {
        return;
    }
    bool destroyed = false;
    {
        const std::lock_guard<std::mutex> lock(watchLock);
        if (Watched* w = Find(x11->Window)) {
            destroyed = w->Now == Watched::State::Lost || w->Now == Watched::State::Reported;
            w->Now = Watched::State::Retired;
        }
    }
    if (destroyed) {
        // SDL may still take the window for shown. It then unmaps it before it
        // destroys it and waits for the server's UnmapNotify, which never comes
        // for a window that no longer exists: that one is put in the queue now.
        XEvent unmap{};
        unmap.xunmap.type = UnmapNotify;
        unmap.xunmap.display = x11->Connection;
        unmap.xunmap.event = x11->Window;
        unmap.xunmap.window = x11->Window;
        XPutBackEvent(x11->Connection, &unmap);
    }
}

void NoteSystemEvent(const SDL_Event& event) noexcept
{
    const XEvent* from = X11EventOf(event);
    if (from == nullptr) {
        return;
    }
    const XEvent& x = *from;
    if (x.type == DestroyNotify) {
        NoteWindowGone(x.xdestroywindow.window);
    }
}

std::uint32_t TakeLostWindow() noexcept
{
    const std::lock_guard<std::mutex> lock(watchLock);
    for (Watched& w : watched) {
        if (w.Now == Watched::State::Lost) {
            w.Now = Watched::State::Reported;
            return w.Id;
        }
    }
    return 0;
}

} // namespace kolvain::platform
