// The floor for the window benchmark: the least a program can do with the game's libraries to
// show the game's window and keep its playfield moving, so the game is measured against it.
//   kolvain-window-floor    runs until killed (or its window is closed)
// It opens a window of the game's size (657 x 464) through SDL's software surface with the
// game's environment and hints, matches the game's font with fontconfig, draws one string with
// SDL_ttf and a first frame the first-frame probe accepts (blue left panel, fuchsia right
// panel, a coloured cell on the playfield), then repaints the playfield (311 x 464) at 20 Hz.
// No sound: the game's music is part of what the game costs beyond the floor.
// It uses none of the game's own code and restates its font lookup on purpose: the floor must
// not move when the game's code does, or the ratios to it would measure nothing. The window's
// sizes are kolvain-layout's, written into FloorLayout.h at build time.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FloorLayout.h"

namespace {

// The game's layout at its normal size: panel, playfield, panel.
using floor_layout::Cell;
constexpr int LeftWidth = floor_layout::PlayfieldX;
constexpr int PlayWidth = floor_layout::PlayfieldWidth;
constexpr int RightWidth = floor_layout::ClientWidth - LeftWidth - PlayWidth;
constexpr int Height = floor_layout::ClientHeight;
constexpr int FontPixels = 14; // the widgets' 11 design pixels, scaled
constexpr Uint32 FrameMillis = 50;

int Fail(const char* what)
{
    std::fprintf(stderr, "floor: %s: %s\n", what, SDL_GetError());
    return 1;
}

// The font file for the widgets' family, from a configuration dropped after the one match: the
// platform's lookup (src/platform/FontMatch.cpp) written plainly, kept apart so the floor stays still.
std::string MatchFont(const char* family)
{
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return {};
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

// The playfield: black with one red cell that walks along the rows, one step a frame.
void PaintPlayfield(SDL_Surface* surface, unsigned frame)
{
    const SDL_Rect field{LeftWidth, 0, PlayWidth, Height};
    SDL_FillRect(surface, &field, SDL_MapRGB(surface->format, 0, 0, 0));
    const int columns = PlayWidth / Cell;
    const int rows = Height / Cell;
    const int column = static_cast<int>(4 + frame % static_cast<unsigned>(columns)) % columns;
    const int row = static_cast<int>(1 + frame / static_cast<unsigned>(columns)) % rows;
    const SDL_Rect cell{LeftWidth + column * Cell, row * Cell, Cell, Cell};
    SDL_FillRect(surface, &cell, SDL_MapRGB(surface->format, 255, 0, 0));
}

} // namespace

int main()
{
    // What the game does before it opens the display.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        return Fail("SDL_Init");
    }
    SDL_StopTextInput();
    const std::string fontFile = MatchFont("Tahoma");
    if (fontFile.empty() || TTF_Init() != 0) {
        return Fail("no font");
    }
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), FontPixels);
    if (font == nullptr) {
        return Fail("TTF_OpenFont");
    }
    SDL_Window* window = SDL_CreateWindow(floor_layout::Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          LeftWidth + PlayWidth + RightWidth, Height,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (window == nullptr) {
        return Fail("SDL_CreateWindow");
    }
    SDL_ShowWindow(window);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return Fail("SDL_GetWindowSurface");
    }

    const SDL_Rect left{0, 0, LeftWidth, Height};
    const SDL_Rect right{LeftWidth + PlayWidth, 0, RightWidth, Height};
    SDL_FillRect(surface, &left, SDL_MapRGB(surface->format, 0, 0, 255));
    SDL_FillRect(surface, &right, SDL_MapRGB(surface->format, 255, 0, 255));
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "KOLVAİN", SDL_Color{0, 0, 0, 255});
    if (text != nullptr) {
        SDL_Rect at{10, 2, text->w, text->h};
        SDL_BlitSurface(text, nullptr, surface, &at);
        SDL_FreeSurface(text);
    }
    unsigned frame = 0;
    PaintPlayfield(surface, frame);
    SDL_UpdateWindowSurface(window);

    const SDL_Rect field{LeftWidth, 0, PlayWidth, Height};
    Uint64 next = SDL_GetTicks64() + FrameMillis;
    for (;;) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= next) {
            // The window's surface goes when the window is resized: asked for each frame.
            surface = SDL_GetWindowSurface(window);
            if (surface != nullptr) {
                PaintPlayfield(surface, ++frame);
                SDL_UpdateWindowSurfaceRects(window, &field, 1);
            }
            next = next + FrameMillis > now ? next + FrameMillis : now + FrameMillis;
            continue;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(next - now)) != 0 && event.type == SDL_QUIT) {
            break;
        }
    }
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
