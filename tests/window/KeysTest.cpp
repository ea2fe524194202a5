// SDL keys to the virtual-key codes the game and the boxes read.
#include <gtest/gtest.h>

#include <SDL.h>

#include "toolkit/Keys.h"

namespace kolvain {
namespace {

// Runs each pair of an SDL keycode and its expected code through VirtualKeyFromSdl as a separate
// test case.
struct KeyCase {
    SDL_Keycode sdl;
    int virtualKey;
};

class KeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysTest, MapsToTheUsualCode)
{
    EXPECT_EQ(VirtualKeyFromSdl(GetParam().sdl), GetParam().virtualKey) << SDL_GetKeyName(GetParam().sdl);
}

// The pairs pin both ends of each run, such as F1 at 0x70 and F12 at 0x70 + 11 = 0x7B. Several
// keys may share a code: Return and keypad Enter both give 0x0D. A key without a mapping, here
// volume up, must give 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysTest,
    ::testing::Values(KeyCase{SDLK_LEFT, 0x25}, KeyCase{SDLK_UP, 0x26}, KeyCase{SDLK_RIGHT, 0x27},
                      KeyCase{SDLK_DOWN, 0x28}, KeyCase{SDLK_RETURN, 0x0D}, KeyCase{SDLK_KP_ENTER, 0x0D},
                      KeyCase{SDLK_SPACE, 0x20}, KeyCase{SDLK_ESCAPE, 0x1B}, KeyCase{SDLK_a, 'A'},
                      KeyCase{SDLK_z, 'Z'}, KeyCase{SDLK_0, '0'}, KeyCase{SDLK_9, '9'}, KeyCase{SDLK_F1, 0x70},
                      KeyCase{SDLK_F12, 0x7B}, KeyCase{SDLK_KP_0, 0x60}, KeyCase{SDLK_KP_9, 0x69},
                      KeyCase{SDLK_LSHIFT, 0x10}, KeyCase{SDLK_RCTRL, 0x11}, KeyCase{SDLK_HOME, 0x24},
                      KeyCase{SDLK_DELETE, 0x2E}, KeyCase{SDLK_VOLUMEUP, 0}));

} // namespace
} // namespace kolvain
