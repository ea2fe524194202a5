// Keyboard keys as the virtual-key codes the game and its boxes understand.
#pragma once

#include <cstdint>

namespace kolvain {

inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;

// The virtual-key code of an SDL key code, or 0 for a key that has none.
// The one place where the window system's keys become the game's.
int VirtualKeyFromSdl(std::int32_t sdlKeycode) noexcept;

} // namespace kolvain
