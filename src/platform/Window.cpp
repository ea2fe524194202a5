// SDL windows drawn through their software surface, updated rectangle by rectangle.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/Platform.h"
#include "platform/X11Errors.h"
#include "toolkit/Exception.h"

namespace kolvain::platform {

namespace {

// Centre of the rectangle spanning all displays, never left of or above it.
SDL_Point CentredOnDesktop(int width, int height)
{
    // Starts empty, so the union with the first display simply takes that display's bounds. With
    // no display it stays empty and the result is (0, 0).
    SDL_Rect desktop{0, 0, 0, 0};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            SDL_UnionRect(&desktop, &bounds, &desktop);
        }
    }
    // Two 1920x1080 displays side by side span 3840x1080, so an 800x600 window goes to (1520,
    // 240). A window larger than the span gets offset 0, not a negative one.
    return {desktop.x + std::max(0, (desktop.w - width) / 2), desktop.y + std::max(0, (desktop.h - height) / 2)};
}

// Not clamped: a window wider than its owner sticks out equally on both sides. An owner at x 100,
// 800 wide, puts a 400 wide window at x 300 and a 1000 wide one at x 0.
SDL_Point CentredOn(SDL_Window* owner, int width, int height)
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(owner, &x, &y);
    SDL_GetWindowSize(owner, &w, &h);
    return {x + (w - width) / 2, y + (h - height) / 2};
}

} // namespace

struct NativeWindow::Impl {
    SDL_Window* Window = nullptr;
    std::uint32_t Id = 0;
};

// The window is made hidden and stays so until Show. A throw in here skips the destructor, so the
// failed creation must be reported before WatchWindow is called.
NativeWindow::NativeWindow(const Options& options) : impl_(std::make_unique<Impl>())
{
    SDL_Window* owner = options.Owner != nullptr ? options.Owner->impl_->Window : nullptr;
    const SDL_Point at = owner != nullptr ? CentredOn(owner, options.Width, options.Height)
                                          : CentredOnDesktop(options.Width, options.Height);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.StayOnTop) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    impl_->Window = SDL_CreateWindow(options.Title.c_str(), at.x, at.y, options.Width, options.Height, flags);
    if (impl_->Window == nullptr) {
        throw Exception(std::string("Cannot create window: ") + SDL_GetError());
    }
    impl_->Id = SDL_GetWindowID(impl_->Window);
    WatchWindow(impl_->Window);
    if (owner != nullptr) {
        SDL_SetWindowModalFor(impl_->Window, owner); // transient for the owner: kept above it
    }
    if (options.Icon != nullptr && options.Icon->Width() > 0 && options.Icon->Height() > 0) {
        // Our pixels as they are; SDL hands the window system an opaque copy.
        const PixelBuffer& icon = *options.Icon;
        // The surface only borrows the icon's pixels, so freeing it leaves them alone. If it
        // cannot be made, the window simply goes without an icon.
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.Data()),
                                                                      icon.Width(), icon.Height(), 32, icon.Width() * 4,
                                                                      SDL_PIXELFORMAT_RGB888)) {
            SDL_SetWindowIcon(impl_->Window, surface);
            SDL_FreeSurface(surface);
        }
    }
}

NativeWindow::~NativeWindow()
{
    // Undoes the constructor's WatchWindow while the handle is still valid.
    UnwatchWindow(impl_->Window);
    SDL_DestroyWindow(impl_->Window);
}

std::uint32_t NativeWindow::Id() const noexcept
{
    return impl_->Id;
}

void NativeWindow::Show(const PixelBuffer& picture)
{
    const TRect all{0, 0, picture.Width(), picture.Height()};
    SDL_ShowWindow(impl_->Window);
    Present(picture, all);
}

void NativeWindow::Present(const PixelBuffer& picture, TRect r)
{
    // Asked for on each call, since SDL replaces the surface when the window's size changes; SDL
    // owns it, so it is not freed here.
    SDL_Surface* surface = SDL_GetWindowSurface(impl_->Window);
    if (surface == nullptr) {
        return; // nothing to draw on while the window system has no surface for us
    }
    // Clipped to both sizes, as the row copies below check no bounds: {600, 400, 800, 600} on a
    // 640x480 surface becomes {600, 400, 640, 480}, an area of 40x80.
    r = Intersect(r, {0, 0, std::min(picture.Width(), surface->w), std::min(picture.Height(), surface->h)});
    if (IsEmpty(r)) {
        return;
    }
    SDL_Rect area{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
    if (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The usual case: the same layout as ours, so rows are copied as they are.
        SDL_LockSurface(surface);
        for (int y = r.Top; y < r.Bottom; ++y) {
            // The pitch counts bytes and may include padding, so the row is found in bytes before
            // the cast; the picture's rows are packed.
            auto* to = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + r.Left;
            const std::uint32_t* from = picture.Data() + static_cast<std::size_t>(y) * picture.Width() + r.Left;
            std::memcpy(to, from, static_cast<std::size_t>(area.w) * sizeof(std::uint32_t));
        }
        SDL_UnlockSurface(surface);
    } else {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(picture.Data()), picture.Width(), picture.Height(), 32,
            picture.Width() * 4, SDL_PIXELFORMAT_RGB888);
        if (source == nullptr) {
            return;
        }
        // A copy, because the blit writes the clipped rectangle back into its destination argument
        // and area is still needed for the update.
        SDL_Rect to = area;
        SDL_BlitSurface(source, &area, surface, &to);
        SDL_FreeSurface(source);
    }
    SDL_UpdateWindowSurfaceRects(impl_->Window, &area, 1);
}

std::uint32_t* NativeWindow::Pixels() noexcept
{
    return nullptr;
}

} // namespace kolvain::platform
