// Fonts by family name, and text rendered once into an alpha mask for the widgets to draw.
#pragma once

#include <string>

#include "canvas/Canvas.h"
#include "canvas/Draw.h"

namespace kolvain {

// The family the widgets and the boxes write in unless told otherwise.
inline constexpr char WidgetFontName[] = "Tahoma";

struct TFont {
    std::string Name = WidgetFontName;
    int Height = -11; // negative: character height in device pixels, as the forms give it
    bool Bold = false;
    TColor Color = 0x000000;
};

// Renders UTF-8 text in the font. With wrapWidth > 0 lines break at that many
// pixels; '\n' always breaks. Throws Exception when no font file can be opened.
TextImage RenderText(const TFont& font, const std::string& text, int wrapWidth = 0);

} // namespace kolvain
