// A window of the window system showing a pixel buffer. Private to the toolkit: it holds SDL.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "toolkit/Canvas.h"

namespace kolvain {

class NativeWindow {
public:
    // A fixed-size window with a client area of width x height, centred on the
    // desktop, still hidden. Throws Exception when the window system refuses it.
    NativeWindow(const std::string& title, int width, int height, bool stayOnTop);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    std::uint32_t Id() const noexcept { return id_; }
    // Maps the window and puts the whole, already composed picture in at once.
    void Show(const PixelBuffer& picture);
    // Copies r of the picture to the window and updates only that part of the screen.
    void Present(const PixelBuffer& picture, TRect r);

private:
    SDL_Window* window_ = nullptr;
    std::uint32_t id_ = 0;
};

} // namespace kolvain
