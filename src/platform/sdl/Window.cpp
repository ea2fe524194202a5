// SDL windows of ours: made in their place, named for the desktop, with the way they present chosen,
// then shown, minimised and restored. The ways of presenting are the Present*.cpp files.
#include <SDL.h>

#include <string>

#include "base/Exception.h"
#include "platform/Display.h"
#include "platform/sdl/AppId.h"
#include "platform/sdl/Room.h"
#include "platform/sdl/VideoDriver.h"
#include "platform/sdl/WindowImpl.h"
#include "platform/sdl/WindowRegistry.h"
#include "platform/sdl/wayland/OutputScale.h"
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
    return CentredOn(WholeDesktop(), width, height, true);
}

// A dialog's place: centred on its owner.
SDL_Point CentredOnWindow(SDL_Window* owner, int width, int height)
{
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetWindowPosition(owner, &bounds.x, &bounds.y);
    SDL_GetWindowSize(owner, &bounds.w, &bounds.h);
    return CentredOn(bounds, width, height, false);
}

// The SDL window, hidden, in its place. Throws Exception when the window system refuses it.
SDL_Window* CreateSdlWindow(const NativeWindow::Options& options, SDL_Window* owner, const WindowRequest& request)
{
    const SDL_Point at = owner != nullptr ? CentredOnWindow(owner, options.Width, options.Height)
                                          : CentredOnDesktop(options.Width, options.Height);
    SDL_Window* window = SDL_CreateWindow(options.Title.c_str(), at.x, at.y, request.Width, request.Height, request.Flags);
    if (window == nullptr) {
        throw Exception(std::string("Cannot create window: ") + SDL_GetError());
    }
    return window;
}

// The picture the window system shows for the window: our pixels as they are; SDL hands
// the window system an opaque copy.
void SetIcon(SDL_Window* window, const PixelBuffer* icon)
{
    if (icon == nullptr || icon->Width() <= 0 || icon->Height() <= 0) {
        return;
    }
    if (SDL_Surface* surface = SurfaceOver(*icon)) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

} // namespace

NativeWindow::Impl::~Impl()
{
    UnregisterWindow(*this);
    UnwatchRoom(Id);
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

namespace {

// How the window puts its picture on screen. On X our own frames in shared memory, where
// the window's pixels are laid out as ours, spare the round trip that ends each of SDL's
// surface updates. SDL's surface serves the other usual layouts (depth 16, a server
// elsewhere); in those it has none for (depth 30, 8) our frames convert. SDL3 beneath
// SDL2's API has a surface for depth 30, but takes its 10-bit pixels for HDR and washes
// our colours out converting to it: there too our frames convert. Other window systems
// are asked for a surface at once, and where there is none (Wayland) a renderer draws.
void ChoosePresenting(NativeWindow::Impl& impl, const WindowRequest& request)
{
    if (CurrentVideoDriver() == VideoDriver::X11) {
        const Uint32 format = SDL_GetWindowPixelFormat(impl.Window);
        const bool sdlDraws = format != SDL_PIXELFORMAT_UNKNOWN && SDL_PIXELLAYOUT(format) != SDL_PACKEDLAYOUT_2101010;
        impl.Frames = XFrames::For(impl.Window, impl.Width, impl.Height,
                                   sdlDraws ? XFrames::Layout::Ours : XFrames::Layout::Any);
        if (impl.Frames == nullptr && !sdlDraws) {
            impl.MakeRenderer();
        }
    } else if (SDL_GetWindowSurface(impl.Window) == nullptr) {
        impl.MakeRenderer();
        FitToRenderer(request, impl.Window, impl.Renderer, impl.Width, impl.Height);
    }
}

} // namespace

NativeWindow::NativeWindow(const Options& options) : impl_(std::make_unique<Impl>())
{
    Impl& impl = *impl_;
    impl.Width = options.Width;
    impl.Height = options.Height;
    impl.Whole = {0, 0, options.Width, options.Height};
    SDL_Window* owner = options.Owner != nullptr ? options.Owner->impl_->Window : nullptr;
    const WindowRequest request = RequestForOutput(
        options.Width, options.Height, static_cast<std::uint32_t>(SDL_WINDOW_HIDDEN) | (options.StayOnTop ? static_cast<std::uint32_t>(SDL_WINDOW_ALWAYS_ON_TOP) : 0U));
    impl.Window = CreateSdlWindow(options, owner, request);
    ChoosePresenting(impl, request);
    impl.Id = SDL_GetWindowID(impl.Window);
    WatchWindow(impl.Window);
    NameX11Window(impl.Window, WindowClassName());
    if (owner != nullptr) {
        SDL_SetWindowModalFor(impl.Window, owner); // transient for the owner: kept above it
        impl.Owner = owner;
    } else {
        WatchRoom(impl.Id);
    }
    SetIcon(impl.Window, options.Icon);
    RegisterWindow(impl);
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
    if (impl_->Owner == nullptr) {
        KeepInWorkArea(impl_->Window);
    }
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

void NativeWindow::Resize(int width, int height)
{
    Impl& impl = *impl_;
    if (width == impl.Width && height == impl.Height) {
        return;
    }
    // The way of presenting is chosen again for the new size, as for a new window.
    impl.Frames.reset();
    if (impl.Texture != nullptr) {
        SDL_DestroyTexture(impl.Texture);
        impl.Texture = nullptr;
    }
    if (impl.Renderer != nullptr) {
        SDL_DestroyRenderer(impl.Renderer);
        impl.Renderer = nullptr;
    }
    impl.Width = width;
    impl.Height = height;
    impl.Whole = {0, 0, width, height};
    impl.Framed = {-1, -1};
    const WindowRequest request = RequestForOutput(width, height, 0);
    SDL_SetWindowSize(impl.Window, request.Width, request.Height);
    if ((SDL_GetWindowFlags(impl.Window) & SDL_WINDOW_SHOWN) == 0) {
        // Not shown yet: placed as a window made at this size would be.
        const SDL_Point at = impl.Owner != nullptr ? CentredOnWindow(impl.Owner, width, height)
                                                   : CentredOnDesktop(width, height);
        SDL_SetWindowPosition(impl.Window, at.x, at.y);
    } else if (impl.Owner == nullptr) {
        KeepInWorkArea(impl.Window);
    }
    ChoosePresenting(impl, request);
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
        surface->pitch == impl_->Width * 4 && IsOurLayout(surface->format->format) && !SDL_MUSTLOCK(surface);
    return ours ? static_cast<std::uint32_t*>(surface->pixels) : nullptr;
}

} // namespace kolvain::platform
