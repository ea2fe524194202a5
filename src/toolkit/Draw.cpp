// Clipped rectangle fills, edges and copies on a pixel buffer.
#include "toolkit/Draw.h"

#include <algorithm>
#include <cstring>

namespace kolvain {

// Rectangles that do not meet give a reversed result, not {0, 0, 0, 0}: columns 0 to 5 and 8 to 10
// give Left 8 and Right 5. Callers test it with IsEmpty before using it.
TRect Intersect(TRect a, TRect b) noexcept
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

TRect Union(TRect a, TRect b) noexcept
{
    // An empty rectangle must not stretch the result: a control first placed at {50, 50, 60, 60}
    // would otherwise redraw everything from (0, 0).
    if (IsEmpty(a)) {
        return b;
    }
    if (IsEmpty(b)) {
        return a;
    }
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

void FillClipped(PixelBuffer& buffer, TRect r, TColor color, TRect clip) noexcept
{
    // The buffer's own bounds are part of the clip, so the row pointers below stay inside it
    // whatever r and clip are.
    const TRect area = Intersect(Intersect(r, clip), {0, 0, buffer.Width(), buffer.Height()});
    if (IsEmpty(area)) {
        return;
    }
    const std::uint32_t pixel = ToPixel(color);
    for (int y = area.Top; y < area.Bottom; ++y) {
        std::uint32_t* row = buffer.Data() + static_cast<std::size_t>(y) * buffer.Width();
        std::fill(row + area.Left, row + area.Right, pixel);
    }
}

// The dark sides are drawn last, so the top right and bottom left corner pixels end up dark.
void DrawEdge(PixelBuffer& buffer, TRect r, TColor light, TColor dark, TRect clip) noexcept
{
    FillClipped(buffer, {r.Left, r.Top, r.Right, r.Top + 1}, light, clip);
    FillClipped(buffer, {r.Left, r.Top, r.Left + 1, r.Bottom}, light, clip);
    FillClipped(buffer, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, dark, clip);
    FillClipped(buffer, {r.Right - 1, r.Top, r.Right, r.Bottom}, dark, clip);
}

void Blit(PixelBuffer& dst, int x, int y, const PixelBuffer& src, TRect clip) noexcept
{
    const TRect target{x, y, x + src.Width(), y + src.Height()};
    const TRect area = Intersect(Intersect(target, clip), {0, 0, dst.Width(), dst.Height()});
    if (IsEmpty(area)) {
        return;
    }
    const auto count = static_cast<std::size_t>(area.Right - area.Left);
    for (int row = area.Top; row < area.Bottom; ++row) {
        // The source offset follows from the clipped target: with x = -3 and area.Left = 0,
        // copying starts at source column 3.
        const std::uint32_t* from =
            src.Data() + static_cast<std::size_t>(row - y) * src.Width() + (area.Left - x);
        std::uint32_t* to = dst.Data() + static_cast<std::size_t>(row) * dst.Width() + area.Left;
        std::memcpy(to, from, count * sizeof(std::uint32_t));
    }
}

} // namespace kolvain
