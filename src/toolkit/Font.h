// Fonts by family name, and text rendered once into an alpha mask for the widgets to draw.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/Canvas.h"

namespace kolvain {

struct TFont {
    std::string Name = "Tahoma";
    int Height = -11; // negative: character height in device pixels, as the forms give it
    bool Bold = false;
    TColor Color = 0x000000;
};

// A rendered piece of text: coverage 0 to 255 per pixel, Width x Height, rows top-down.
struct TextImage {
    int Width = 0;
    int Height = 0; // a full line of the font even for empty text
    std::vector<std::uint8_t> Alpha;
};

// Renders UTF-8 text in the font. With wrapWidth > 0 lines break at that many
// pixels; '\n' always breaks. Throws Exception when no font file can be opened.
TextImage RenderText(const TFont& font, const std::string& text, int wrapWidth = 0);

// The file the system's font matching picks for a family and weight. Families
// that are not installed fall back as configured (Tahoma bold: DejaVu Sans Bold).
std::string MatchFontFile(const std::string& family, bool bold);

// Starts looking up families (name, bold) in the background, so that the
// first MatchFontFile for them need not wait for the font configuration to load.
void PrefetchFonts(const std::vector<std::pair<std::string, bool>>& families);

// Draws the text's coverage in colour at (x, y) of the buffer, clipped to clip.
void DrawText(PixelBuffer& buffer, int x, int y, const TextImage& text, TColor color, TRect clip) noexcept;

// Closes the fonts opened so far; the application calls it before it ends.
void ReleaseFonts() noexcept;

} // namespace kolvain
