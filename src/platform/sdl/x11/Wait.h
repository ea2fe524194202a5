// Waiting for input on the X connection itself, and on one more descriptor, instead of in SDL.
// Private to the platform; answers Unknown under another video driver.
#pragma once

struct SDL_Window;

namespace kolvain::platform {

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

} // namespace kolvain::platform
