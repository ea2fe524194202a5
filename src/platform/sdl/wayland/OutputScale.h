// The scale of a Wayland output, as SDL2's API shows it. Private to the platform.
#pragma once

namespace kolvain::platform {

// The whole factor the compositor scales the first output by (2 on a 2x output), 1
// when it scales nothing or when not on Wayland. SDL lists the output's own mode,
// in its device pixels, beside the desktop mode in logical ones only when the two
// differ: the factor is the widest mode's width over the desktop mode's.
int WaylandOutputScale() noexcept;

} // namespace kolvain::platform
