// The application on SDL's dummy display, with input pushed through SDL's own event queue.
#pragma once

#include <SDL.h>

#include "AppTest.h"

namespace kolvain {

class WindowTest : public AppTest {
protected:
    WindowTest();
};

// Real input, through the window system's queue: the application reads it as it reads the player's.
void PushKey(SDL_Keycode key, bool repeat = false);
void PushMouse(const TForm& form, Uint32 type, int x, int y);
void PushClick(const TForm& form, int x, int y);

// A box answerer that answers with a key of SDL's.
inline BoxAnswerer KeyAnswerer(TApplication& app, Millis upMs = 0, SDL_Keycode key = SDLK_RETURN)
{
    return BoxAnswerer(app, upMs, [key] { PushKey(key); });
}

} // namespace kolvain
