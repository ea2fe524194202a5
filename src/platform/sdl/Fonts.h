// Font files and the fonts opened from them. Private to the back end.
#pragma once

#include <string>

#include "platform/Text.h"

namespace kolvain::platform {

// Starts looking up the families PrepareFonts asked for, in the background; the display
// calls it once the environment is settled, as no thread may read it while it changes.
// Families asked for later are looked up at once.
void StartFontLookup();
// Returns once that lookup, if any, has finished; its answer is kept. Until the next
// StartFontLookup, families asked for wait for it (the display closed).
void AwaitFontLookup() noexcept;

// The file the system's font matching picks for a family and weight. Families
// that are not installed fall back as configured (Tahoma bold: DejaVu Sans Bold).
// Throws Exception when there is none.
std::string MatchFontFile(const FontFamily& family);

// Closes the fonts opened so far, and the font library with them.
void ReleaseFonts() noexcept;

// Closes the open fonts but keeps the library: the next render opens them again.
// A font's face, glyph cache and shaping tables take about 200 KB, and captions
// change seldom (at a removed row, say). False when none was open.
bool CloseFonts() noexcept;

} // namespace kolvain::platform
