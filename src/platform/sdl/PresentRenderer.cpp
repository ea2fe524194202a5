// Presenting through a renderer, with the picture as a texture: where SDL has no window surface (Wayland),
// or on an X visual that neither SDL's surface nor our frames serve.
#include <SDL.h>

#include <cstring>
#include <string>

#include "base/Exception.h"
#include "platform/sdl/WindowImpl.h"

namespace kolvain::platform {

void NativeWindow::Impl::MakeRenderer()
{
    // SDL's software renderer draws on the window surface, so it is no way out where that surface is missing.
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

void NativeWindow::Impl::ByRenderer(const PixelBuffer& picture, std::span<const TRect> parts)
{
    for (const TRect part : parts) {
        const TRect r = Intersect(part, Whole);
        if (!IsEmpty(r)) {
            const SDL_Rect area = ToSdlRect(r);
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
    const SDL_Point at = PictureOrigin(w, h, Width, Height);
    if (w != Width || h != Height) {
        SDL_SetRenderDrawColor(Renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
        SDL_RenderClear(Renderer);
    }
    const SDL_Rect to{at.x, at.y, Width, Height};
    SDL_RenderCopy(Renderer, Texture, nullptr, &to);
    SDL_RenderPresent(Renderer);
}

} // namespace kolvain::platform
