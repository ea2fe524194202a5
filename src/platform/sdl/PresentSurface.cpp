// Presenting through SDL's software window surface: where the window system gives us one (off X).
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/sdl/WindowImpl.h"

namespace kolvain::platform {

namespace {

// Copies the areas of the picture onto the surface, the picture's origin at `at`.
void CopyToSurface(SDL_Surface* surface, const PixelBuffer& picture, SDL_Point at, std::span<const SDL_Rect> areas)
{
    if (picture.Data() == surface->pixels) {
        return; // composed right in the surface: nothing to copy
    }
    if (IsOurLayout(surface->format->format)) {
        // The usual case: rows are copied as they are.
        SDL_LockSurface(surface);
        for (const SDL_Rect& area : areas) {
            for (int y = area.y; y < area.y + area.h; ++y) {
                auto* to = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) + (y + at.y) * surface->pitch) +
                    area.x + at.x;
                const std::uint32_t* from = picture.Data() + static_cast<std::size_t>(y) * picture.Width() + area.x;
                std::memcpy(to, from, static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
            }
        }
        SDL_UnlockSurface(surface);
        return;
    }
    SDL_Surface* source = SurfaceOver(picture);
    if (source == nullptr) {
        return;
    }
    for (const SDL_Rect& area : areas) {
        SDL_Rect from = area;
        SDL_Rect to{area.x + at.x, area.y + at.y, area.w, area.h};
        SDL_BlitSurface(source, &from, surface, &to);
    }
    SDL_FreeSurface(source);
}

} // namespace

void NativeWindow::Impl::OnSurface(const PixelBuffer& picture, std::span<const TRect> parts)
{
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (surface == nullptr) {
        return; // nothing to draw on while the window system has no surface for us
    }
    const SDL_Point at = PictureOrigin(surface->w, surface->h, Width, Height);
    const bool framed = Reframe(surface->w, surface->h, at, picture, parts, [surface](TRect border) {
        const SDL_Rect black = ToSdlRect(border);
        SDL_FillRect(surface, &black, 0);
    });
    const TRect visible{0, 0, std::min(picture.Width(), surface->w - at.x), std::min(picture.Height(), surface->h - at.y)};
    Areas.clear();
    for (const TRect part : parts) {
        const TRect r = Intersect(part, visible);
        if (!IsEmpty(r)) {
            Areas.push_back(ToSdlRect(r));
        }
    }
    if (Areas.empty()) {
        return;
    }
    CopyToSurface(surface, picture, at, Areas);
    if (framed) {
        SDL_UpdateWindowSurface(Window); // the black around the picture too
        return;
    }
    for (SDL_Rect& area : Areas) {
        area.x += at.x;
        area.y += at.y;
    }
    // One request for each part, one round trip for all.
    SDL_UpdateWindowSurfaceRects(Window, Areas.data(), static_cast<int>(Areas.size()));
}

} // namespace kolvain::platform
