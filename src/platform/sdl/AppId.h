// The game's name on the desktop. Private to the back end.
#pragma once

namespace kolvain::platform {

// The desktop entry's name: task bars and docks match windows to the entry by it,
// as the class on X and the app id on Wayland.
inline constexpr char AppId[] = "org.kolvain.Kolvain";

// Tells SDL the name for the windows it makes; call it before the display opens, while no
// other thread reads the environment. A user's own setting wins.
void AnnounceAppId() noexcept;

// The name our windows carry: the user's own, where one was set, else AppId.
const char* WindowClassName() noexcept;

} // namespace kolvain::platform
