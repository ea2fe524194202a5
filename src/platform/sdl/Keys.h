// The window system's keys as the virtual-key codes the game reads. Private to the back end.
#pragma once

#include <cstdint>

namespace kolvain::platform {

// The virtual-key code of an SDL key code with the modifier state at the press,
// or 0 for a key the game and its boxes do not read. The keypad's 4, 6, 8 and 2
// steer like the arrows while Num Lock is off, as their arrow labels say.
int VirtualKeyFromSdl(std::int32_t sdlKeycode, std::uint16_t sdlModifiers) noexcept;

} // namespace kolvain::platform
