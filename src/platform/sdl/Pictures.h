// Our pictures on SDL's terms: rectangles, places, pixel layouts and surfaces. Private to the back end.
#pragma once

#include <SDL.h>

#include <algorithm>

#include "canvas/Canvas.h"
#include "canvas/Draw.h"

namespace kolvain::platform {

inline SDL_Rect ToSdlRect(TRect r) noexcept
{
    return {r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
}

// Where a width x height rectangle lies centred on `outer`; with `inside`, never left of
// or above it.
inline SDL_Point CentredOn(const SDL_Rect& outer, int width, int height, bool inside) noexcept
{
    SDL_Point at{(outer.w - width) / 2, (outer.h - height) / 2};
    if (inside) {
        at = {std::max(0, at.x), std::max(0, at.y)};
    }
    return {outer.x + at.x, outer.y + at.y};
}

// Where a picture of width x height lies in a window of w x h: centred, or at the top
// left of a window smaller than it.
inline SDL_Point PictureOrigin(int w, int h, int width, int height) noexcept
{
    return CentredOn({0, 0, w, h}, width, height, true);
}

// Paints the parts of a w x h window around the picture placed at `at` with black(TRect),
// leaving out the empty ones.
template <class Paint>
void PaintBorders(int w, int h, SDL_Point at, const PixelBuffer& picture, Paint black)
{
    const int right = at.x + picture.Width();
    const int bottom = at.y + picture.Height();
    for (const TRect border :
         {TRect{0, 0, w, at.y}, TRect{0, bottom, w, h}, TRect{0, at.y, at.x, bottom}, TRect{right, at.y, w, bottom}}) {
        if (!IsEmpty(border)) {
            black(border);
        }
    }
}

// True for SDL's 32-bit formats laid out as our pixels, whose rows can be copied as they are.
inline bool IsOurLayout(Uint32 format) noexcept
{
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// An SDL surface over the picture's own pixels, for SDL to copy from; null when SDL
// refuses. Free it with SDL_FreeSurface, before the picture goes.
inline SDL_Surface* SurfaceOver(const PixelBuffer& picture) noexcept
{
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.Data()), picture.Width(),
                                              picture.Height(), 32, picture.Width() * 4, SDL_PIXELFORMAT_RGB888);
}

} // namespace kolvain::platform
