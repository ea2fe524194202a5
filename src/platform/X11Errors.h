// Tolerance for one known, harmless X protocol error of SDL's event wake-ups. Private to the toolkit.
#pragma once

namespace kolvain::platform {

// On the X11 video driver, lets a wake-up message that SDL sends to a window
// that has just been destroyed fail quietly instead of ending the process;
// every other X error is handled as before. Call it before SDL opens the display;
// it costs nothing when another video driver is used.
void TolerateStaleWakeups() noexcept;

} // namespace kolvain::platform
