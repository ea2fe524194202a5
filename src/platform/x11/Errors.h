// What the X11 video driver needs beyond SDL: error handling, windows lost from outside, the X
// resources' scale, a cheap wait for input. Private to the platform; every function is harmless
// under another driver.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kolvain::platform {

// Installs the process's X error handlers; call it before SDL opens the display.
// A protocol error about one of our windows means that window is gone: it is
// noted for TakeLostWindow instead of ending the process (as are SDL's wake-ups
// to a window just destroyed); any other error is handled as before. A broken
// connection ends the process at once: with status 0 when the server still
// answers (a window killer cut us off: the game was closed from outside),
// else with one line on standard error and status 1 (the display is gone).
void InstallX11Handlers() noexcept;

// While it lives, X errors raised on this thread by the requests of one
// extension (its major opcode) are counted instead of reported: for a request
// the server may refuse, such as attaching shared memory over a connection that
// cannot share it. Errors come at the next round trip; make one before asking.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(int majorOpcode) noexcept;
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    int Caught() const noexcept;

private:
    int outerOpcode_;
    int outerCaught_;
};

// Follows the X window behind a window we just made, so that its destruction
// from outside is noticed.
void WatchWindow(SDL_Window* window) noexcept;
// Before we destroy the window ourselves: errors about it stay quiet, and it
// is never reported lost.
void UnwatchWindow(SDL_Window* window) noexcept;
// Looks at an SDL_SYSWMEVENT for a window of ours being destroyed.
void NoteSystemEvent(const SDL_Event& event) noexcept;
// The SDL id of a window of ours found gone since, each reported once; 0 for none.
std::uint32_t TakeLostWindow() noexcept;

enum class InputWait {
    Unknown,  // not on X: SDL must wait
    Arrived,  // the connection has something for SDL to read, or `alsoFd` is readable
    TimedOut, // nothing came in the time
};
// Waits up to timeoutMs (-1: no limit) for anything on the X connection of
// `window`, or on `alsoFd` unless it is -1. SDL's own wait looks at the
// connection a dozen times each call, and the loop wakes 20 times a second
// during a game only to find its timer due.
InputWait WaitForX11Input(SDL_Window* window, int timeoutMs, int alsoFd) noexcept;

// Starts reading Xft.dpi from the X resources (what desktops set for their
// scale) on a thread, over a short connection of its own, while SDL opens the
// display; call it after InstallX11Handlers.
void StartReadingXResourcesDpi() noexcept;
// Returns once that reading, if any, has finished; its answer is kept.
void AwaitXResourcesDpi() noexcept;
// Xft.dpi, waiting for that reading if one was started; 0 when not on X11 or not set.
int XResourcesDpi() noexcept;

} // namespace kolvain::platform
