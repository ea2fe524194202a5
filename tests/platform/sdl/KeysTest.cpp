// SDL keys to the virtual-key codes the game and the boxes read; every other key is nobody's.
#include <gtest/gtest.h>

#include <SDL.h>

#include "input/VirtualKeys.h"
#include "platform/sdl/Keys.h"

namespace kolvain {
namespace {

struct KeyCase {
    SDL_Keycode sdl;
    Uint16 modifiers;
    int virtualKey;
};

class KeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysTest, MapsToTheGamesCode)
{
    EXPECT_EQ(platform::VirtualKeyFromSdl(GetParam().sdl, GetParam().modifiers), GetParam().virtualKey)
        << SDL_GetKeyName(GetParam().sdl) << " with modifiers " << GetParam().modifiers;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysTest,
    ::testing::Values(KeyCase{SDLK_LEFT, KMOD_NONE, VK_LEFT}, KeyCase{SDLK_UP, KMOD_NONE, VK_UP},
                      KeyCase{SDLK_RIGHT, KMOD_NUM, VK_RIGHT}, KeyCase{SDLK_DOWN, KMOD_NONE, VK_DOWN},
                      // The keypad's arrows while Num Lock is off; digits (nobody's) while it is on.
                      KeyCase{SDLK_KP_4, KMOD_NONE, VK_LEFT}, KeyCase{SDLK_KP_8, KMOD_NONE, VK_UP},
                      KeyCase{SDLK_KP_6, KMOD_LSHIFT, VK_RIGHT}, KeyCase{SDLK_KP_2, KMOD_NONE, VK_DOWN},
                      KeyCase{SDLK_KP_4, KMOD_NUM, 0}, KeyCase{SDLK_KP_2, KMOD_NUM, 0},
                      KeyCase{SDLK_KP_5, KMOD_NONE, 0},
                      KeyCase{SDLK_RETURN, KMOD_NONE, VK_RETURN}, KeyCase{SDLK_KP_ENTER, KMOD_NUM, VK_RETURN},
                      KeyCase{SDLK_SPACE, KMOD_NONE, VK_SPACE}, KeyCase{SDLK_ESCAPE, KMOD_NONE, VK_ESCAPE},
                      KeyCase{SDLK_a, KMOD_NONE, 0}, KeyCase{SDLK_F1, KMOD_NONE, 0},
                      KeyCase{SDLK_LSHIFT, KMOD_NONE, 0}, KeyCase{SDLK_VOLUMEUP, KMOD_NONE, 0}));

} // namespace
} // namespace kolvain
