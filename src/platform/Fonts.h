// Font lookups ahead of time and the release of open fonts. Private to the back end.
#pragma once

#include <vector>

#include "platform/Platform.h"

namespace kolvain::platform {

// Starts looking up families in the background, so that the first
// MatchFontFile for them need not wait for the font configuration to load.
void PrefetchFonts(const std::vector<FontFamily>& families);

// Closes the fonts opened so far.
void ReleaseFonts() noexcept;

} // namespace kolvain::platform
