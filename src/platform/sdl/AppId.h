// The game's name on the desktop. Private to the platform.
#pragma once

namespace kolvain::platform {

// The desktop entry's name: task bars and docks match windows to the entry by it,
// as the class on X and the app id on Wayland.
inline constexpr char AppId[] = "org.kolvain.Kolvain";

} // namespace kolvain::platform
