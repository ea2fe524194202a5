// The translation of SDL key codes to virtual-key codes: only the keys somebody reads.
#include "platform/sdl/Keys.h"

#include <SDL_keyboard.h>

#include "input/VirtualKeys.h"

namespace kolvain::platform {

int VirtualKeyFromSdl(std::int32_t key, std::uint16_t modifiers) noexcept
{
    const bool numLock = (modifiers & KMOD_NUM) != 0;
    switch (key) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_KP_4: return numLock ? 0 : VK_LEFT;
    case SDLK_KP_8: return numLock ? 0 : VK_UP;
    case SDLK_KP_6: return numLock ? 0 : VK_RIGHT;
    case SDLK_KP_2: return numLock ? 0 : VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    default: return 0;
    }
}

} // namespace kolvain::platform
