// The changed parts of a frame merged for the canvas (PresentParts.h).
#include "platform/web/PresentParts.h"

#include <cstddef>

#include "canvas/Draw.h"

namespace kolvain::platform {
namespace {

long Area(TRect r) noexcept
{
    return static_cast<long>(r.Right - r.Left) * static_cast<long>(r.Bottom - r.Top);
}

} // namespace

void MergeParts(std::span<const TRect> parts, TRect bounds, std::vector<TRect>& merged)
{
    merged.clear();
    for (const TRect part : parts) {
        const TRect inside = Intersect(part, bounds);
        if (!IsEmpty(inside))
            merged.push_back(inside);
    }
    // A merged rectangle may now pay for merging with one it did not before: start again after each.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < merged.size() && !again; ++i) {
            for (std::size_t j = i + 1; j < merged.size() && !again; ++j) {
                const TRect both = Union(merged[i], merged[j]);
                if (Area(both) > Area(merged[i]) + Area(merged[j]) + PutCostInPixels)
                    continue;
                merged[i] = both;
                merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(j));
                again = true;
            }
        }
    }
}

} // namespace kolvain::platform
