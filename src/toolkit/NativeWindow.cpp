// SDL windows drawn through their software surface, updated rectangle by rectangle.
#include "toolkit/NativeWindow.h"

#include <algorithm>
#include <cstring>

#include "toolkit/Draw.h"
#include "toolkit/Exception.h"

namespace kolvain {

namespace {

// Centre of the rectangle spanning all displays, never left of or above it.
SDL_Point CentredOnDesktop(int width, int height)
{
    // SDL_UnionRect ignores an empty rectangle, so this start value does not pull the origin into
    // the union. With no readable display it stays empty and the window goes to 0, 0.
    SDL_Rect desktop{0, 0, 0, 0};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            SDL_UnionRect(&desktop, &bounds, &desktop);
        }
    }
    // Two 1920 x 1080 displays side by side put a 400 x 200 window at 1720, 440.
    return {desktop.x + std::max(0, (desktop.w - width) / 2), desktop.y + std::max(0, (desktop.h - height) / 2)};
}

} // namespace

NativeWindow::NativeWindow(const std::string& title, int width, int height, bool stayOnTop)
{
    const SDL_Point at = CentredOnDesktop(width, height);
    // Hidden until Show, so no empty window appears before there is a picture.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (stayOnTop) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    window_ = SDL_CreateWindow(title.c_str(), at.x, at.y, width, height, flags);
    if (window_ == nullptr) {
        throw Exception(std::string("Cannot create window: ") + SDL_GetError());
    }
    id_ = SDL_GetWindowID(window_);
}

NativeWindow::~NativeWindow()
{
    SDL_DestroyWindow(window_);
}

void NativeWindow::Show(const PixelBuffer& picture)
{
    const TRect all{0, 0, picture.Width(), picture.Height()};
    SDL_ShowWindow(window_);
    Present(picture, all);
}

void NativeWindow::Present(const PixelBuffer& picture, TRect r)
{
    // Fetched on each call because SDL invalidates the surface when the window is resized. It
    // belongs to the window and must not be freed here.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return; // nothing to draw on while the window system has no surface for us
    }
    // The row copy below has no bounds check of its own, so r must lie within both the picture and
    // the surface.
    r = Intersect(r, {0, 0, std::min(picture.Width(), surface->w), std::min(picture.Height(), surface->h)});
    if (IsEmpty(r)) {
        return;
    }
    SDL_Rect area{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The usual case: the same layout as ours, so rows are copied as they are.
        SDL_LockSurface(surface);
        for (int y = r.Top; y < r.Bottom; ++y) {
            // The pitch counts bytes and may include padding, so the row is found through a byte
            // pointer; the picture's rows are packed without gaps.
            auto* to = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + r.Left;
            const std::uint32_t* from = picture.Data() + static_cast<std::size_t>(y) * picture.Width() + r.Left;
            std::memcpy(to, from, static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
        }
        SDL_UnlockSurface(surface);
    } else {
        // Wraps the picture's pixels without copying them. The const_cast only satisfies SDL's
        // signature, as the blit just reads from this surface.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(picture.Data()), picture.Width(), picture.Height(), 32,
            picture.Width() * 4, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr) {
            return;
        }
        // SDL_BlitSurface writes the clipped result into its destination rectangle, so a copy
        // keeps area unchanged for the screen update below.
        SDL_Rect to = area;
        SDL_BlitSurface(source, &area, surface, &to);
        SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurfaceRects(window_, &area, 1);
}

} // namespace kolvain
