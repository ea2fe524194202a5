// A Wayland session to open when X cannot be. Private to the back end.
#pragma once

namespace kolvain::platform {

// True when the environment names a compositor's socket.
bool WaylandSessionRuns() noexcept;

// Tells SDL to open Wayland next. With `composeSkipped`, the compose table skipped for X
// (XCOMPOSEFILE) is taken back first: xkbcommon reads the same variable and cannot read
// /dev/null. No other thread may read the environment meanwhile.
void ChooseWayland(bool composeSkipped) noexcept;

} // namespace kolvain::platform
