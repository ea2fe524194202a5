// The windows that exist, oldest first, as the event translation finds them.
#include "platform/sdl/WindowRegistry.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/WindowImpl.h"

namespace kolvain::platform {

namespace {

// Keeps borrowed pointers to the windows in one function-local vector, created on first use, which
// registration appends to and lookups scan from the front. Nothing here owns a window, so each
// must be unregistered before it is destroyed. Event handling comes in by window id, and an id
// that matches no entry changes nothing.
std::vector<NativeWindow::Impl*>& Open()
{
    static std::vector<NativeWindow::Impl*> open;
    return open;
}

NativeWindow::Impl* WithId(std::uint32_t id) noexcept
{
    for (NativeWindow::Impl* impl : Open()) {
        if (impl->Id == id) {
            return impl;
        }
    }
    return nullptr;
}

} // namespace

void RegisterWindow(NativeWindow::Impl& window)
{
    Open().push_back(&window);
}

void UnregisterWindow(const NativeWindow::Impl& window) noexcept
{
    // Matched by address, so a window that was not registered is simply not found.
    std::erase(Open(), &window);
}

void ToPictureCoordinates(std::uint32_t windowId, int& x, int& y) noexcept
{
    const NativeWindow::Impl* impl = WithId(windowId);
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
        // Multiplied before dividing to keep the fraction, and in long long so the product cannot
        // overflow: x = 101 in a window 800 wide drawn 1600 wide gives 101 * 1600 / 800 = 202.
        x = static_cast<int>(static_cast<long long>(x) * drawnW / w);
        y = static_cast<int>(static_cast<long long>(y) * drawnH / h);
    }
    // The origin is in drawn pixels, so the scaling has to come first. A point left of or above it
    // comes out negative.
    const SDL_Point at = PictureOrigin(drawnW, drawnH, impl->Width, impl->Height);
    x -= at.x;
    y -= at.y;
}

void WindowResized(std::uint32_t windowId) noexcept
{
    if (NativeWindow::Impl* impl = WithId(windowId)) {
        impl->Framed = {-1, -1};
    }
}

SDL_Window* AnyOpenWindow() noexcept
{
    const auto& open = Open();
    return open.empty() ? nullptr : open.front()->Window;
}

} // namespace kolvain::platform
