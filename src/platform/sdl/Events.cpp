// The window system's events as the toolkit's, and the wait for them.
#include <SDL.h>

#include <algorithm>

#include "platform/Display.h"
#include "platform/sdl/Keys.h"
#include "platform/sdl/QuitSignals.h"
#include "platform/sdl/Room.h"
#include "platform/sdl/WindowRegistry.h"
#include "platform/sdl/x11/LostWindows.h"
#include "platform/sdl/x11/Wait.h"
#include "platform/sdl/x11/WindowManager.h"

namespace kolvain::platform {

namespace {

// The toolkit's event for an SDL event; false for one it has no use for.
bool Translate(const SDL_Event& from, Event& to)
{
    switch (from.type) {
    case SDL_QUIT:
        to = {Event::Type::Quit};
        return true;
    case SDL_DISPLAYEVENT:
        LookAtRoomSoon(); // a display turned, added or taken away
        return false;
    case SDL_WINDOWEVENT:
        if (from.window.event == SDL_WINDOWEVENT_SHOWN || from.window.event == SDL_WINDOWEVENT_MOVED ||
            from.window.event == SDL_WINDOWEVENT_RESTORED || from.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            LookAtRoomSoon();
        }
        if (from.window.event == SDL_WINDOWEVENT_EXPOSED) {
            to = {Event::Type::Exposed, from.window.windowID};
            return true;
        }
        if (from.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // A size the window manager chose: a new surface, with nothing on it yet.
            WindowResized(from.window.windowID);
            to = {Event::Type::Exposed, from.window.windowID};
            return true;
        }
        if (from.window.event == SDL_WINDOWEVENT_MINIMIZED || from.window.event == SDL_WINDOWEVENT_HIDDEN) {
            to = {Event::Type::Hidden, from.window.windowID};
            return true;
        }
        if (from.window.event == SDL_WINDOWEVENT_RESTORED || from.window.event == SDL_WINDOWEVENT_SHOWN) {
            to = {Event::Type::Shown, from.window.windowID};
            return true;
        }
        if (from.window.event == SDL_WINDOWEVENT_CLOSE) {
            to = {Event::Type::Close, from.window.windowID};
            return true;
        }
        return false;
    case SDL_KEYDOWN: {
        const int key = VirtualKeyFromSdl(from.key.keysym.sym, from.key.keysym.mod);
        to = {Event::Type::KeyDown, from.key.windowID, key};
        return key != 0;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        to = {from.type == SDL_MOUSEBUTTONDOWN ? Event::Type::MouseDown : Event::Type::MouseUp, from.button.windowID,
              0, from.button.x, from.button.y};
        ToPictureCoordinates(to.window, to.x, to.y);
        return from.button.button == SDL_BUTTON_LEFT;
    case SDL_MOUSEMOTION:
        to = {Event::Type::MouseMove, from.motion.windowID, 0, from.motion.x, from.motion.y};
        ToPictureCoordinates(to.window, to.x, to.y);
        return true;
    case SDL_SYSWMEVENT:
        NoteSystemEvent(from); // a window destroyed from outside: WaitEvent reports it
        FollowFocusEvent(from);
        if (TellsOfRoom(from)) {
            LookAtRoomSoon();
        }
        return false;
    default:
        return false;
    }
}

} // namespace

bool WaitEvent(Event& event, std::optional<Millis> timeout)
{
    // Where SDL waits (not on X), a signal is only seen when its wait ends: an
    // endless wait ends this often.
    constexpr Millis SignalLook = 1000;
    const Millis start = Now();
    for (;;) {
        if (TakeQuitSignal()) {
            event = {Event::Type::Quit};
            return true;
        }
        if (const std::uint32_t lost = TakeLostWindow()) {
            event = {Event::Type::Destroyed, lost};
            return true;
        }
        std::uint32_t roomOf = 0;
        if (RoomChangedSinceTold(roomOf)) {
            event = {Event::Type::RoomChanged, roomOf};
            return true;
        }
        const Millis spent = Now() - start;
        const Millis left = timeout ? (*timeout > spent ? *timeout - spent : 0) : SignalLook;
        SDL_Event raw;
        // What SDL already holds comes first, without asking the window system.
        if (SDL_PeepEvents(&raw, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
            const Millis slice = std::min({left, SignalLook, UntilRoomLook().value_or(SignalLook)});
            const InputWait waited = WaitForX11Input(AnyOpenWindow(), static_cast<int>(slice), QuitSignalFd());
            bool got = false;
            if (waited == InputWait::Unknown) {
                got = SDL_WaitEventTimeout(&raw, static_cast<int>(slice)) != 0;
            } else if (waited == InputWait::Arrived) {
                SDL_PumpEvents();
                continue;
            } else {
                // SDL's news that is no window's (SDL3 tells of a sound device gone
                // only this way) waits for a pump: one each time a timer is due.
                SDL_PumpEvents();
            }
            if (!got) {
                if (timeout && slice >= left) {
                    return false;
                }
                continue;
            }
        }
        if (Translate(raw, event)) {
            return true;
        }
    }
}

} // namespace kolvain::platform
