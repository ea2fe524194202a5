// The window test fixture: SDL's dummy drivers, input pushed as SDL events.
#include "WindowTest.h"

#include <cstdlib>

namespace kolvain {

WindowTest::WindowTest()
{
    // Never a real display or sound card, whatever the environment says.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Set before the first thread starts, so that a test that chooses the disk
    // driver later only replaces it: adding a variable reallocates the environment
    // under the threads that read it.
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    app.Initialize("/usr/games/kolvain.bin");
}

void PushKey(SDL_Keycode key, bool repeat)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
}

void PushMouse(const TForm& form, Uint32 type, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = form.WindowId();
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = form.WindowId();
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void PushClick(const TForm& form, int x, int y)
{
    PushMouse(form, SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(form, SDL_MOUSEBUTTONUP, x, y);
}

} // namespace kolvain
