// Font lookups ahead of time and the release of open fonts. Private to the back end.
#pragma once

#include <vector>

#include "platform/Text.h"

namespace kolvain::platform {

// Starts looking up families in the background, so that the first
// MatchFontFile for them need not wait for the font configuration to load.
void PrefetchFonts(const std::vector<FontFamily>& families);
// Returns once that lookup, if any, has finished; its answer is kept.
void AwaitFontLookup() noexcept;

// Closes the fonts opened so far, and the font library with them.
void ReleaseFonts() noexcept;

// Closes the open fonts but keeps the library: the next render opens them again.
// A font's face, glyph cache and shaping tables take about 200 KB, and captions
// change seldom (at a removed row, say). False when none was open.
bool CloseFonts() noexcept;

} // namespace kolvain::platform
