// Text as the widgets need it: font families matched to files and rendered into alpha masks.
#pragma once

#include <string>
#include <utility>

#include "canvas/Draw.h"

namespace kolvain::platform {

// A font family in one weight, as the widgets name them.
using FontFamily = std::pair<std::string, bool>; // family, bold

// Renders UTF-8 text in a family at a character height in pixels. With
// wrapWidth > 0 lines break at that many pixels; '\n' always breaks. Throws
// Exception when no font file can be opened.
TextImage RenderText(const FontFamily& family, int pixels, const std::string& text, int wrapWidth);

// The file the system's font matching picks for a family and weight. Families
// that are not installed fall back as configured (Tahoma bold: DejaVu Sans Bold).
std::string MatchFontFile(const FontFamily& family);

} // namespace kolvain::platform
