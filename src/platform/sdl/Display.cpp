// Opening and closing the display, its scale, and the clock.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Exception.h"
#include "platform/Display.h"
#include "platform/sdl/AppId.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/QuitSignals.h"
#include "platform/sdl/VideoDriver.h"
#include "platform/sdl/wayland/OutputScale.h"
#include "platform/sdl/wayland/Session.h"
#include "platform/sdl/x11/Errors.h"
#include "platform/sdl/x11/Resources.h"
#include "platform/sdl/x11/WindowManager.h"

namespace kolvain::platform {

namespace {

bool opened = false;
IdleHandler idleHandler; // kept for the contract's sake: SDL runs no loop of its own

// Two costs of opening the display that buy this game nothing; a user's own
// settings still win. Xlib parses the locale's compose table (thousands of lines)
// for text input, and the game reads arrow keys with text input stopped; on
// Wayland, xkbcommon reads the same variable and cannot read /dev/null, so there it
// is left alone (wayland/Session takes it back). Without a session bus, D-Bus would start one (a fork and an exec)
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

} // namespace

Millis Now() noexcept
{
    return static_cast<Millis>(SDL_GetTicks64());
}

void SetIdleHandler(IdleHandler handler)
{
    idleHandler = std::move(handler);
}

void OpenDisplay()
{
    // The environment is settled before the first thread starts. Adding a
    // variable reallocates the environment, and a thread reading it meanwhile
    // (fontconfig and Xlib do) reads freed memory.
    // Task bars and docks match the windows to the desktop entry by class (X11) and app id (Wayland).
    AnnounceAppId();
    // A depth-30 X screen offers DirectColor visuals besides TrueColor ones, and SDL3
    // picks DirectColor, whose colour maps nobody fills: colours come out washed. Our
    // frames are for TrueColor, which SDL2 picks anyway.
    setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
    // A desktop window or nothing: never an invisible offscreen display, and no
    // probing of Wayland without a compositor (its library complains on stderr).
    // X first, as SDL would, but tried alone so that the compose table is skipped
    // for X only. The environment's SDL_VIDEODRIVER still wins, as the tests' dummy
    // driver needs.
    const char* chosen = ChosenVideoDriver();
    const bool driverChosen = chosen != nullptr;
    const bool x11 = !driverChosen || std::strncmp(chosen, "x11", 3) == 0;
    const bool skipped = SkipUnusedDesktopServices(x11);

    // The fonts asked for ahead are found while the display opens.
    StartFontLookup();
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
    if (!ready && !driverChosen && WaylandSessionRuns()) {
        if (skipped) {
            // Nothing may read the environment while it changes.
            AwaitFontLookup();
            AwaitXResourcesDpi();
        }
        ChooseWayland(skipped);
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
    AwaitFontLookup(); // families asked for from now on wait for the next display
    ReleaseFonts();
    if (opened) {
        SDL_Quit();
        opened = false;
    }
}

bool PointerIsFinger() noexcept
{
    return false; // a desktop's: a mouse, or a touch screen's taps as its clicks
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
    // On Wayland the output's scale is the desktop's, as Xft.dpi is on X: our
    // windows there are of device pixels, and a 2x output wants a picture twice
    // as large, whatever density SDL measures for the screen itself.
    if (const int scale = WaylandOutputScale(); scale > 1) {
        return 96 * scale;
    }
    if (!(dpi >= static_cast<float>(Least) && dpi <= static_cast<float>(Most))) {
        return 0; // no or implausible figure from the display
    }
    return static_cast<int>(std::lround(dpi));
}

} // namespace kolvain::platform
