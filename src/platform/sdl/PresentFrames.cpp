// Presenting through frames of our own on X (sdl/x11/Frames): in shared memory, or converted to the window's layout.
#include <SDL.h>

#include "platform/sdl/WindowImpl.h"

namespace kolvain::platform {

void NativeWindow::Impl::ByFrames(const PixelBuffer& picture, std::span<const TRect> parts)
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(Window, &w, &h);
    const SDL_Point at = PictureOrigin(w, h, Width, Height);
    Reframe(w, h, at, picture, parts, [this](TRect border) { Frames->Black(border); });
    for (const TRect part : parts) {
        const TRect r = Intersect(part, Whole);
        if (!IsEmpty(r)) {
            Frames->Put(picture, r, at.x, at.y);
        }
    }
    Frames->Flush();
}

} // namespace kolvain::platform
