// The changed parts of a frame as the page puts them on a canvas: merged into few, since every
// putImageData costs the page more than its pixels. Standard C++, no page, so a test can run it.
#pragma once

#include <span>
#include <vector>

#include "canvas/Canvas.h"

namespace kolvain::platform {

// What one more putImageData costs the page beside its pixels, as a number of pixels put: in
// Chromium a call costs about 0.4 us and a pixel 0.1 to 0.15 ns (the copy of the whole canvas
// that the first put of a frame makes is paid once a frame, however many follow).
inline constexpr long PutCostInPixels = 4096;

// The parts inside bounds, merged wherever one rectangle costs no more than two would: their
// union's pixels at most theirs and one call's cost, into merged (its room kept from frame to
// frame). Every pixel of every part is in one of them; none is empty.
void MergeParts(std::span<const TRect> parts, TRect bounds, std::vector<TRect>& merged);

} // namespace kolvain::platform
