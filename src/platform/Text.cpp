// Text rendering with SDL_ttf into alpha masks.
#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <tuple>

#include "base/Exception.h"
#include "platform/Fonts.h"
#include "platform/sdl/RegularFile.h"
#include "platform/Text.h"

namespace kolvain::platform {

namespace {

using FontKey = std::tuple<std::string, bool, int>;

// One entry per family, flag and pixel size, so the same face at 12 and 24 pixels is two fonts.
// The map holds the raw pointers that CloseFonts closes.
std::map<FontKey, TTF_Font*>& OpenFonts()
{
    static std::map<FontKey, TTF_Font*> fonts;
    return fonts;
}

// Font files mapped into memory while fonts from them are open. Opened by name,
// SDL_ttf reads through stdio with a seek before every read: thousands of system
// calls for a window's captions, where from memory they are copies.
std::map<std::string, std::span<const std::byte>>& MappedFiles()
{
    static std::map<std::string, std::span<const std::byte>> files;
    return files;
}

// The font file in memory; empty where it cannot be mapped (it is then opened by name).
std::span<const std::byte> MapFontFile(const std::string& file)
{
    auto& mapped = MappedFiles();
    // Sizes of one face share a single mapping, since the key is the file name alone.
    if (const auto found = mapped.find(file); found != mapped.end()) {
        return found->second;
    }
    const RegularFile opened(file);
    void* data = MAP_FAILED;
    // An empty file cannot be mapped, and SDL_RWFromConstMem takes the length as an int, hence the
    // upper bound.
    if (opened.IsOpen() && opened.Size() > 0 && opened.Size() <= INT32_MAX) {
        data = ::mmap(nullptr, static_cast<std::size_t>(opened.Size()), PROT_READ, MAP_PRIVATE, opened.Descriptor(), 0);
    }
    if (data == MAP_FAILED) {
        return {};
    }
    const std::span<const std::byte> bytes(static_cast<const std::byte*>(data), static_cast<std::size_t>(opened.Size()));
    mapped.emplace(file, bytes);
    return bytes;
}

// Call only after the fonts are closed: an open one still reads its glyphs from these pages.
void UnmapFontFiles() noexcept
{
    for (const auto& [file, bytes] : MappedFiles()) {
        ::munmap(const_cast<std::byte*>(bytes.data()), bytes.size());
    }
    MappedFiles().clear();
}

TTF_Font* OpenFont(const FontFamily& family, int pixels)
{
    // Clamped before the key is built, so 0, -3 and 1 all find the same entry.
    pixels = std::max(1, pixels);
    const FontKey key{family.first, family.second, pixels};
    auto& fonts = OpenFonts();
    const auto found = fonts.find(key);
    if (found != fonts.end()) {
        return found->second;
    }
    // The library starts with the first font, and again with the next one after ReleaseFonts.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        throw Exception(std::string("Text rendering unavailable: ") + TTF_GetError());
    }
    const std::string file = MatchFontFile(family);
    const std::span<const std::byte> bytes = MapFontFile(file);
    // The stream only points at the mapped bytes. The font closes the stream with itself, but the
    // mapping has to outlast both.
    SDL_RWops* memory = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // At 72 points per inch a point size is a pixel size.
    TTF_Font* opened = memory != nullptr ? TTF_OpenFontRW(memory, 1, pixels) : TTF_OpenFont(file.c_str(), pixels);
    if (opened == nullptr) {
        throw Exception("Cannot open font " + file + ": " + TTF_GetError());
    }
    TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
    fonts.emplace(key, opened);
    return opened;
}

} // namespace

// Empty text still gets the font's line height, with zero width and no alpha, so a caller can lay
// out a blank line.
TextImage RenderText(const FontFamily& family, int pixels, const std::string& text, int wrapWidth)
{
    TTF_Font* ttf = OpenFont(family, pixels);
    TextImage image;
    image.Height = TTF_FontHeight(ttf);
    if (text.empty()) {
        return image;
    }
    const SDL_Color white{255, 255, 255, 255};
    // Only the wrapped call breaks at newlines, so text holding one goes there even without a
    // width. A negative width becomes 0 first, as the cast would turn it into a huge one.
    SDL_Surface* rendered = wrapWidth > 0 || text.find('\n') != std::string::npos
        ? TTF_RenderUTF8_Blended_Wrapped(ttf, text.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)))
        : TTF_RenderUTF8_Blended(ttf, text.c_str(), white);
    if (rendered == nullptr) {
        throw Exception(std::string("Cannot render text: ") + TTF_GetError());
    }
    image.Width = rendered->w;
    image.Height = rendered->h;
    image.Alpha.resize(static_cast<std::size_t>(image.Width) * image.Height);
    SDL_LockSurface(rendered);
    for (int y = 0; y < rendered->h; ++y) {
        // The pitch counts bytes and may include padding, so rows are stepped in bytes before the
        // cast to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rendered->pixels) + y * rendered->pitch);
        for (int x = 0; x < rendered->w; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            Uint8 a = 0;
            SDL_GetRGBA(row[x], rendered->format, &r, &g, &b, &a);
            // The mask has no padding: in an image 5 wide, x 2 of row 3 lands at index 17. The
            // text is drawn in white, so its shape is all in the alpha.
            image.Alpha[static_cast<std::size_t>(y) * image.Width + x] = a;
        }
    }
    SDL_UnlockSurface(rendered);
    SDL_FreeSurface(rendered);
    return image;
}

bool CloseFonts() noexcept
{
    // Noted before the map is emptied; WaitEvent trims the heap only when this is true.
    const bool anyOpen = !OpenFonts().empty();
    for (auto& entry : OpenFonts()) {
        TTF_CloseFont(entry.second);
    }
    OpenFonts().clear();
    UnmapFontFiles(); // no font reads them any more
    return anyOpen;
}

void ReleaseFonts() noexcept
{
    // Fonts go first, because TTF_CloseFont needs the library still running.
    CloseFonts();
    if (TTF_WasInit() != 0) {
        TTF_Quit();
    }
}

} // namespace kolvain::platform
