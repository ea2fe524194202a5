// Opening the display, the clock, and the window system's events as the toolkit's.
#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/AppId.h"
#include "platform/Fonts.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/QuitSignals.h"
#include "platform/Windows.h"
#include "platform/X11Errors.h"
#include "platform/X11WindowManager.h"
#include "toolkit/Exception.h"

namespace kolvain::platform {

namespace {

bool opened = false;

// Two costs of opening the display that buy this game nothing; a user's own
// settings still win. Xlib parses the locale's compose table (thousands of lines)
// for text input, and the game reads arrow keys with text input stopped; on
// Wayland, xkbcommon reads the same variable and cannot read /dev/null, so there it
// is left alone. Without a session bus, D-Bus would start one (a fork and an exec)
// for the screen saver and input method services, and the game uses neither.
// True when the compose table was skipped here.
bool SkipUnusedDesktopServices(bool x11)
{
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    if (!x11 || std::getenv("XCOMPOSEFILE") != nullptr) {
        return false;
    }
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    return true;
}

bool Init()
{
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
}

// The toolkit's event for an SDL event; false for one it has no use for.
bool Translate(const SDL_Event& from, Event& to)
{
    switch (from.type) {
    case SDL_QUIT:
        to = {Event::Type::Quit};
        return true;
    case SDL_WINDOWEVENT:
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
        return false;
    default:
        return false;
    }
}

} // namespace

Millis Now() noexcept
{
    return static_cast<Millis>(SDL_GetTicks64());
}

void OpenDisplay(const std::vector<FontFamily>& families)
{
    // The environment is settled before the first thread starts. Adding a
    // variable reallocates the environment, and a thread reading it meanwhile
    // (fontconfig and Xlib do) reads freed memory.
    // Task bars and docks match the windows to the desktop entry by class (X11) and app id (Wayland).
    // SDL2 reads the first two; SDL3 beneath SDL2's API the app id. A user's own setting wins.
    setenv("SDL_VIDEO_X11_WMCLASS", AppId, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", AppId, 0);
    setenv("SDL_APP_ID", AppId, 0);
    // A depth-30 X screen offers DirectColor visuals besides TrueColor ones, and SDL3
    // picks DirectColor, whose colour maps nobody fills: colours come out washed. Our
    // frames are for TrueColor, which SDL2 picks anyway.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    // A desktop window or nothing: never an invisible offscreen display, and no
    // probing of Wayland without a compositor (its library complains on stderr).
    // X first, as SDL would, but tried alone so that the compose table is skipped
    // for X only. The environment's SDL_VIDEODRIVER still wins, as the tests' dummy
    // driver needs.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosen != nullptr && *chosen != '\0';
    const bool x11 = !driverChosen || std::strncmp(chosen, "x11", 3) == 0;
    const bool skipped = SkipUnusedDesktopServices(x11);

    // The widgets' fonts are found while the display opens.
    PrefetchFonts(families);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A desktop game that waits for keys: the screen saver may come as it would anyway.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that brings a box (or the game) to the front is the player's click too: SDL
    // would drop a press that comes right after the window got the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Closing the window is the form's business, not an end of the program by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SIGINT and SIGTERM come as a quit through our own handler, which also wakes the wait.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchQuitSignals();
    InstallX11Handlers();
    if (x11) {
        StartReadingXResourcesDpi(); // the desktop's scale, read while SDL connects
    }
    if (!driverChosen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    }
    bool ready = Init();
    if (!ready && !driverChosen && std::getenv("WAYLAND_DISPLAY") != nullptr) {
        if (skipped) {
            // Nothing may read the environment while it changes.
            AwaitFontLookup();
            AwaitXResourcesDpi();
            unsetenv("XCOMPOSEFILE");
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        ready = Init();
    }
    if (!ready) {
        throw Exception(std::string("cannot open a display (") + SDL_GetError() + ")");
    }
    opened = true;
    SDL_StopTextInput(); // arrow keys only: no input method in the way
}

void CloseDisplay() noexcept
{
    ReleaseFonts();
    if (opened) {
        SDL_Quit();
        opened = false;
    }
}

int DesktopPixelsPerInch() noexcept
{
    constexpr int Least = 24; // figures outside these are not to be believed
    constexpr int Most = 960;
    // X desktops tell their scale to every program in Xft.dpi (192 at 2x).
    const int resources = XResourcesDpi();
    if (resources >= Least && resources <= Most) {
        return resources;
    }
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) != 0) {
        return 0;
    }
    // On Wayland SDL measures the density in the output's own pixels, while our
    // windows are sized in the desktop's logical ones and the compositor scales
    // them by the output's factor: the density that the window's size is in is
    // the display's divided by that factor, seen as the native mode's width over
    // the desktop mode's (SDL lists the native mode only on a scaled output).
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_DisplayMode desktop;
    if (driver != nullptr && std::strcmp(driver, "wayland") == 0 && SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
        desktop.w > 0) {
        int native = desktop.w;
        for (int i = 0, modes = SDL_GetNumDisplayModes(0); i < modes; ++i) {
            SDL_DisplayMode mode;
            if (SDL_GetDisplayMode(0, i, &mode) == 0) {
                native = std::max(native, mode.w);
            }
        }
        dpi = dpi * static_cast<float>(desktop.w) / static_cast<float>(native);
    }
    if (!(dpi >= static_cast<float>(Least) && dpi <= static_cast<float>(Most))) {
        return 0; // no or implausible figure from the display
    }
    return static_cast<int>(std::lround(dpi));
}

bool WaitEvent(Event& event, std::optional<Millis> timeout)
{
    // Where SDL waits (not on X), a signal is only seen when its wait ends: an
    // endless wait ends this often.
    constexpr Millis SignalLook = 1000;
    // Text is rendered in bursts (a window's captions, a new score): the fonts
    // for it are let go before the program sleeps, and the freed pages go back.
    if (CloseFonts()) {
        malloc_trim(0);
    }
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
        const Millis spent = Now() - start;
        const Millis left = timeout ? (*timeout > spent ? *timeout - spent : 0) : SignalLook;
        SDL_Event raw;
        // What SDL already holds comes first, without asking the window system.
        if (SDL_PeepEvents(&raw, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
            const Millis slice = std::min(left, SignalLook);
            const InputWait waited = WaitForX11Input(AnyOpenWindow(), static_cast<int>(slice), QuitSignalFd());
            bool got = false;
            if (waited == InputWait::Unknown) {
                got = SDL_WaitEventTimeout(&raw, static_cast<int>(slice)) != 0;
            } else if (waited == InputWait::Arrived) {
                SDL_PumpEvents();
                continue;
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
