// What an SDL window of ours holds, and the ways it puts its picture on screen. Private to the back end.
#pragma once

#include <SDL.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/Display.h"
#include "platform/sdl/Pictures.h"
#include "platform/sdl/x11/Frames.h"

namespace kolvain::platform {

struct NativeWindow::Impl {
    SDL_Window* Window = nullptr;
    SDL_Window* Owner = nullptr; // the window a dialog belongs to
    std::uint32_t Id = 0;
    int Width = 0; // the picture's size
    int Height = 0;
    TRect Whole{0, 0, 0, 0}; // all of the picture
    // The window's size when the black around the picture was last painted;
    // {-1, -1} when it is due at the next size other than the picture's.
    SDL_Point Framed{-1, -1};
    // Where SDL has no window surface: a renderer with the picture as a texture...
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    // ...and on X, where memory is shared or SDL does not know the pixel layout, frames of our own.
    std::unique_ptr<XFrames> Frames;
    // The rectangles of the present under way, kept so that a frame allocates nothing.
    std::vector<SDL_Rect> Areas;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    // A window of a size the picture does not have needs black around it once for
    // every new size, painted with black(TRect); then the whole picture goes on again,
    // and `parts` becomes all of it. True when that was due.
    template <class Paint>
    bool Reframe(int w, int h, SDL_Point at, const PixelBuffer& picture, std::span<const TRect>& parts, Paint black)
    {
        if ((w == Width && h == Height) || (Framed.x == w && Framed.y == h)) {
            return false;
        }
        Framed = {w, h};
        PaintBorders(w, h, at, picture, black);
        parts = std::span<const TRect>(&Whole, 1);
        return true;
    }

    // A renderer with a streaming texture of the picture's size, from the first of
    // SDL's drivers that makes one. Throws Exception, with what each driver answered,
    // when none does.
    void MakeRenderer();

    // The three ways of presenting, one a file.
    void OnSurface(const PixelBuffer& picture, std::span<const TRect> parts);
    void ByRenderer(const PixelBuffer& picture, std::span<const TRect> parts);
    void ByFrames(const PixelBuffer& picture, std::span<const TRect> parts);
};

} // namespace kolvain::platform
