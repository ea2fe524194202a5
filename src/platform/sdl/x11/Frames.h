// Frames of our own for X windows: in shared memory where the server can read it, so a frame
// goes out as one request with no round trip, and in the window's own pixel layout whatever it is.
#pragma once

#include <cstdint>
#include <memory>

#include "canvas/Canvas.h"

struct SDL_Window;

namespace kolvain::platform {

// The picture in the layout of the window's true- or direct-colour visual, put on
// the window with Xlib. SDL's own window surface ends every update with a round
// trip to the server, which wakes the loop a second time each frame; these frames
// are only sent.
class XFrames {
public:
    enum class Layout {
        Ours, // only where the window's pixels are laid out as ours and memory is shared
        Any,  // any true- or direct-colour layout, converted pixel by pixel where it differs
    };
    // For an SDL window on X; null where the layout asked for is not to be had, or
    // the visual maps pixels through a colour map.
    static std::unique_ptr<XFrames> For(SDL_Window* window, int width, int height, Layout layout);
    ~XFrames();
    XFrames(const XFrames&) = delete;
    XFrames& operator=(const XFrames&) = delete;

    // The frame's own memory, width x height pixels laid out as ours, where the
    // picture can be composed in it; null where it is converted on the way.
    std::uint32_t* Pixels() noexcept;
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
