// Frames for X windows whose pixel layout SDL has no surface for (screens of depth 30 or 8).
#pragma once

#include <memory>

#include "canvas/Canvas.h"

struct SDL_Window;

namespace kolvain::platform {

// The picture converted to the window's true- or direct-colour visual, whatever
// its masks, and put on the window with Xlib.
class XFrames {
public:
    // For an SDL window on X; null when its visual maps pixels through a colour map.
    static std::unique_ptr<XFrames> For(SDL_Window* window, int width, int height);
    ~XFrames();
    XFrames(const XFrames&) = delete;
    XFrames& operator=(const XFrames&) = delete;

    // Puts r of the picture on the window with the picture's origin at (x, y).
    void Put(const PixelBuffer& picture, TRect r, int x, int y);
    // Paints r of the window black.
    void Black(TRect r);
    // Sends what was put to the server.
    void Flush();

    struct State;

private:
    explicit XFrames(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace kolvain::platform
