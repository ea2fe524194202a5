// SDL windows drawn rectangle by rectangle: on X through frames of our own, elsewhere through
// SDL's software surface, and where SDL has no such surface (Wayland) through a renderer.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "platform/sdl/AppId.h"
#include "platform/Display.h"
#include "platform/sdl/wayland/OutputScale.h"
#include "platform/sdl/WindowRegistry.h"
#include "platform/sdl/x11/Frames.h"
#include "platform/sdl/x11/Identity.h"
#include "platform/sdl/x11/LostWindows.h"
#include "platform/sdl/x11/WindowManager.h"

namespace kolvain::platform {

namespace {

// Centre of the rectangle spanning all displays, never left of or above it. SDL's
// own centring (SDL_WINDOWPOS_CENTERED) centres on one display only, and the
// form's place is the middle of the whole desktop, across side-by-side screens.
SDL_Point CentredOnDesktop(int width, int height)
{
    SDL_Rect desktop{0, 0, 0, 0};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            SDL_UnionRect(&desktop, &bounds, &desktop);
        }
    }
    return {desktop.x + std::max(0, (desktop.w - width) / 2), desktop.y + std::max(0, (desktop.h - height) / 2)};
}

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

// Where a picture lies in a window of w x h: centred, or at the top left of a
// window smaller than it.
SDL_Point PictureOrigin(int w, int h, const PixelBuffer& picture)
{
    return {std::max(0, (w - picture.Width()) / 2), std::max(0, (h - picture.Height()) / 2)};
}

// The parts of a w x h window around the picture placed at `at`; some may be empty.
std::array<TRect, 4> Borders(int w, int h, SDL_Point at, const PixelBuffer& picture)
{
    const int right = at.x + picture.Width();
    const int bottom = at.y + picture.Height();
    return {TRect{0, 0, w, at.y}, TRect{0, bottom, w, h}, TRect{0, at.y, at.x, bottom}, TRect{right, at.y, w, bottom}};
}

} // namespace

struct NativeWindow::Impl {
    SDL_Window* Window = nullptr;
    SDL_Window* Owner = nullptr; // the window a dialog belongs to
    std::uint32_t Id = 0;
    int Width = 0; // the picture's size
    int Height = 0;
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

    ~Impl()
    {
        std::erase(Open(), this);
        Frames.reset();
        if (Texture != nullptr) {
            SDL_DestroyTexture(Texture);
        }
        if (Renderer != nullptr) {
            SDL_DestroyRenderer(Renderer);
        }
        if (Window != nullptr) {
            ForgetWindowManagerWindow(Window);
            UnwatchWindow(Window);
            SDL_DestroyWindow(Window);
        }
    }

    // The windows that exist, for the event translation.
    static std::vector<Impl*>& Open()
    {
        static std::vector<Impl*> open;
        return open;
    }

    static Impl* WithId(std::uint32_t id) noexcept
    {
        for (Impl* impl : Open()) {
            if (impl->Id == id) {
                return impl;
            }
        }
        return nullptr;
    }

    // A renderer with a streaming texture of the picture's size, from the first of
    // SDL's drivers that makes one. SDL's software renderer draws on the window
    // surface, so it is no way out where that surface is missing. Throws Exception,
    // with what each driver answered, when none does.
    void MakeRenderer()
    {
        std::string answers;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::strcmp(info.name, "software") == 0) {
                continue;
            }
            SDL_ClearError();
            Renderer = SDL_CreateRenderer(Window, i, 0);
            if (Renderer != nullptr) {
                Texture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
                if (Texture != nullptr) {
                    return;
                }
                SDL_DestroyRenderer(Renderer);
                Renderer = nullptr;
            }
            const char* error = SDL_GetError();
            answers += std::string(answers.empty() ? "" : "; ") + info.name + ": " + (*error != '\0' ? error : "failed");
        }
        throw Exception("Cannot draw on this display's windows (" +
                        (answers.empty() ? std::string("no renderer") : answers) + ")");
    }

    // A window of a size the picture does not have needs black around it once
    // for every new size; then the whole picture goes on again. True when that is due.
    bool NewFrame(int w, int h) noexcept
    {
        if ((w == Width && h == Height) || (Framed.x == w && Framed.y == h)) {
            return false;
        }
        Framed = {w, h};
        return true;
    }

    void OnSurface(const PixelBuffer& picture, std::span<const TRect> parts);
    void ByRenderer(const PixelBuffer& picture, std::span<const TRect> parts);
    void ByFrames(const PixelBuffer& picture, std::span<const TRect> parts);
};

void NativeWindow::Impl::OnSurface(const PixelBuffer& picture, std::span<const TRect> parts)
{
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (surface == nullptr) {
        return; // nothing to draw on while the window system has no surface for us
    }
    SDL_Point at{0, 0};
    const TRect all{0, 0, Width, Height};
    bool framed = false; // the black around the picture painted anew
    if (surface->w != Width || surface->h != Height) {
        at = PictureOrigin(surface->w, surface->h, picture);
        framed = NewFrame(surface->w, surface->h);
        if (framed) {
            for (const TRect border : Borders(surface->w, surface->h, at, picture)) {
                SDL_Rect b{border.Left, border.Top, border.Right - border.Left, border.Bottom - border.Top};
                if (!IsEmpty(border)) {
                    SDL_FillRect(surface, &b, 0);
                }
            }
            parts = std::span<const TRect>(&all, 1);
        }
    }
    const TRect visible{0, 0, std::min(picture.Width(), surface->w - at.x), std::min(picture.Height(), surface->h - at.y)};
    std::vector<SDL_Rect>& areas = Areas;
    areas.clear();
    for (const TRect part : parts) {
        const TRect r = Intersect(part, visible);
        if (!IsEmpty(r)) {
            areas.push_back({r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top});
        }
    }
    if (areas.empty()) {
        return;
    }
    if (picture.Data() == surface->pixels) {
        // Composed right in the surface: nothing to copy.
    } else if (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The usual case: the same layout as ours, so rows are copied as they are.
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
    } else {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint32_t*>(picture.Data()), picture.Width(), picture.Height(), 32,
            picture.Width() * 4, SDL_PIXELFORMAT_RGB888);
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
    if (framed) {
        SDL_UpdateWindowSurface(Window); // the black around the picture too
        return;
    }
    for (SDL_Rect& area : areas) {
        area.x += at.x;
        area.y += at.y;
    }
    // One request for each part, one round trip for all.
    SDL_UpdateWindowSurfaceRects(Window, areas.data(), static_cast<int>(areas.size()));
}

void NativeWindow::Impl::ByRenderer(const PixelBuffer& picture, std::span<const TRect> parts)
{
    for (const TRect part : parts) {
        const TRect r = Intersect(part, {0, 0, Width, Height});
        if (!IsEmpty(r)) {
            const SDL_Rect area{r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top};
            SDL_UpdateTexture(Texture, &area, picture.Data() + static_cast<std::size_t>(r.Top) * picture.Width() + r.Left,
                              picture.Width() * 4);
        }
    }
    // What was presented before is gone from the back buffer: every frame is drawn whole.
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(Renderer, &w, &h) != 0) {
        return;
    }
    const SDL_Point at = PictureOrigin(w, h, picture);
    if (w != Width || h != Height) {
        SDL_SetRenderDrawColor(Renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(Renderer);
    }
    const SDL_Rect to{at.x, at.y, Width, Height};
    SDL_RenderCopy(Renderer, Texture, nullptr, &to);
    SDL_RenderPresent(Renderer);
}

void NativeWindow::Impl::ByFrames(const PixelBuffer& picture, std::span<const TRect> parts)
{
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(Window, &w, &h);
    const SDL_Point at = PictureOrigin(w, h, picture);
    const TRect all{0, 0, Width, Height};
    if (NewFrame(w, h)) {
        for (const TRect border : Borders(w, h, at, picture)) {
            if (!IsEmpty(border)) {
                Frames->Black(border);
            }
        }
        parts = std::span<const TRect>(&all, 1);
    }
    for (const TRect part : parts) {
        const TRect r = Intersect(part, all);
        if (!IsEmpty(r)) {
            Frames->Put(picture, r, at.x, at.y);
        }
    }
    Frames->Flush();
}

void ToPictureCoordinates(std::uint32_t windowId, int& x, int& y) noexcept
{
    const NativeWindow::Impl* impl = NativeWindow::Impl::WithId(windowId);
    if (impl == nullptr) {
        return;
    }
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(impl->Window, &w, &h);
    // Events come in the window's logical units; a renderer may draw in more pixels.
    int drawnW = w;
    int drawnH = h;
    if (impl->Renderer != nullptr && SDL_GetRendererOutputSize(impl->Renderer, &drawnW, &drawnH) == 0 && w > 0 &&
        h > 0 && (drawnW != w || drawnH != h)) {
        x = static_cast<int>(static_cast<long long>(x) * drawnW / w);
        y = static_cast<int>(static_cast<long long>(y) * drawnH / h);
    }
    x -= std::max(0, (drawnW - impl->Width) / 2);
    y -= std::max(0, (drawnH - impl->Height) / 2);
}

void WindowResized(std::uint32_t windowId) noexcept
{
    if (NativeWindow::Impl* impl = NativeWindow::Impl::WithId(windowId)) {
        impl->Framed = {-1, -1};
    }
}

SDL_Window* AnyOpenWindow() noexcept
{
    const auto& open = NativeWindow::Impl::Open();
    return open.empty() ? nullptr : open.front()->Window;
}

NativeWindow::NativeWindow(const Options& options) : impl_(std::make_unique<Impl>())
{
    SDL_Window* owner = options.Owner != nullptr ? options.Owner->impl_->Window : nullptr;
    const SDL_Point at = owner != nullptr ? CentredOn(owner, options.Width, options.Height)
                                          : CentredOnDesktop(options.Width, options.Height);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.StayOnTop) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    impl_->Width = options.Width;
    impl_->Height = options.Height;
    // A scaled Wayland output is asked for a window of its device pixels: sized in
    // its logical ones, with the picture at full density, so that 2x shows it sharp
    // rather than enlarged by the compositor.
    const int density = WaylandOutputScale();
    int width = options.Width;
    int height = options.Height;
    if (density > 1) {
        flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        width = (width + density - 1) / density;
        height = (height + density - 1) / density;
    }
    impl_->Window = SDL_CreateWindow(options.Title.c_str(), at.x, at.y, width, height, flags);
    if (impl_->Window == nullptr) {
        throw Exception(std::string("Cannot create window: ") + SDL_GetError());
    }
    // On X our own frames in shared memory, where the window's pixels are laid out as
    // ours, spare the round trip that ends each of SDL's surface updates. SDL's surface
    // serves the other usual layouts (depth 16, a server elsewhere); in those it has
    // none for (depth 30, 8) our frames convert. SDL3 beneath SDL2's API has a surface
    // for depth 30, but takes its 10-bit pixels for HDR and washes our colours out
    // converting to it: there too our frames convert. Other window systems are asked
    // for a surface at once, and where there is none (Wayland) a renderer draws.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
        const Uint32 format = SDL_GetWindowPixelFormat(impl_->Window);
        const bool sdlDraws =
            format != SDL_PIXELFORMAT_UNKNOWN && SDL_PIXELLAYOUT(format) != SDL_PACKEDLAYOUT_2101010;
        impl_->Frames = XFrames::For(impl_->Window, options.Width, options.Height,
                                     sdlDraws ? XFrames::Layout::Ours : XFrames::Layout::Any);
        if (impl_->Frames == nullptr && !sdlDraws) {
            impl_->MakeRenderer();
        }
    } else if (SDL_GetWindowSurface(impl_->Window) == nullptr) {
        impl_->MakeRenderer();
        int w = 0;
        int h = 0;
        if (density > 1 && SDL_GetRendererOutputSize(impl_->Renderer, &w, &h) == 0 &&
            (w < options.Width || h < options.Height)) {
            // No device pixels to be had: the whole picture, enlarged by the compositor.
            SDL_SetWindowSize(impl_->Window, options.Width, options.Height);
        }
    }
    impl_->Id = SDL_GetWindowID(impl_->Window);
    WatchWindow(impl_->Window);
    const char* appId = std::getenv("SDL_VIDEO_X11_WMCLASS"); // ours, unless the user chose one
    NameX11Window(impl_->Window, appId != nullptr && *appId != '\0' ? appId : AppId);
    if (owner != nullptr) {
        SDL_SetWindowModalFor(impl_->Window, owner); // transient for the owner: kept above it
        impl_->Owner = owner;
    }
    if (options.Icon != nullptr && options.Icon->Width() > 0 && options.Icon->Height() > 0) {
        // Our pixels as they are; SDL hands the window system an opaque copy.
        const PixelBuffer& icon = *options.Icon;
        if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.Data()),
                                                                      icon.Width(), icon.Height(), 32, icon.Width() * 4,
                                                                      SDL_PIXELFORMAT_RGB888)) {
            SDL_SetWindowIcon(impl_->Window, surface);
            SDL_FreeSurface(surface);
        }
    }
    Impl::Open().push_back(impl_.get());
}

NativeWindow::~NativeWindow() = default;

std::uint32_t NativeWindow::Id() const noexcept
{
    return impl_->Id;
}

void NativeWindow::Show(const PixelBuffer& picture)
{
    const TRect all{0, 0, picture.Width(), picture.Height()};
    DescribeToWindowManager(impl_->Window, impl_->Owner);
    SDL_ShowWindow(impl_->Window);
    Present(picture, all);
}

void NativeWindow::Minimize()
{
    SDL_MinimizeWindow(impl_->Window);
}

void NativeWindow::Restore()
{
    SDL_RestoreWindow(impl_->Window);
}

void NativeWindow::Present(const PixelBuffer& picture, std::span<const TRect> parts)
{
    if (impl_->Renderer != nullptr) {
        impl_->ByRenderer(picture, parts);
    } else if (impl_->Frames != nullptr) {
        impl_->ByFrames(picture, parts);
    } else {
        impl_->OnSurface(picture, parts);
    }
}

std::uint32_t* NativeWindow::Pixels() noexcept
{
    if (impl_->Frames != nullptr) {
        return impl_->Frames->Pixels();
    }
    if (impl_->Renderer != nullptr) {
        return nullptr;
    }
    // SDL makes a new surface (and frees the old) when the window has a new size.
    SDL_Surface* surface = SDL_GetWindowSurface(impl_->Window);
    const bool ours = surface != nullptr && surface->w == impl_->Width && surface->h == impl_->Height &&
        surface->pitch == impl_->Width * 4 &&
        (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888) &&
        !SDL_MUSTLOCK(surface);
    return ours ? static_cast<std::uint32_t*>(surface->pixels) : nullptr;
}

} // namespace kolvain::platform
