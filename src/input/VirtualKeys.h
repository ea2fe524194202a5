// Keyboard keys as virtual-key codes: the one vocabulary of keys shared by the
// rules, the window system's key mapping and the message box.
#pragma once

namespace kolvain {

inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;

} // namespace kolvain
