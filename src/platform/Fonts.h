// Font lookups ahead of time and the release of open fonts. Private to the back end.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace kolvain::platform {

// Starts looking up families in the background, so that the first
// MatchFontFile for them need not wait for the font configuration to load.
// The fonts found are opened there too, ready for the first render.
void PrefetchFonts(const std::vector<FontFamily>& families);

// Waits for a lookup started by PrefetchFonts, if any: after it, the fonts it
// opened belong to the thread that rendering runs on.
void FinishPrefetch() noexcept;
// True while a lookup started by PrefetchFonts still runs.
bool PrefetchRunning() noexcept;

// On the prefetching thread, before any text is rendered: opens these files and
// shapes a sample with each, which loads the tables every size needs.
void WarmFonts(const std::vector<std::string>& files) noexcept;

// Closes the fonts opened so far, and the font library with them.
void ReleaseFonts() noexcept;

// Closes the open fonts but keeps the library: the next render opens them again.
// A font's face, glyph cache and shaping tables take about 200 KB, and captions
// change seldom (at a removed row, say). False when none was open.
bool CloseFonts() noexcept;

} // namespace kolvain::platform
