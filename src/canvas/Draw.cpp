// Clipped rectangle fills, edges, copies and text on a pixel buffer.
#include "canvas/Draw.h"

#include <algorithm>
#include <cstring>

namespace kolvain {

// Each routine intersects its target rectangle with the caller's clip and the buffer's bounds,
// then writes what is left row by row through raw pointers; that intersection is the only bounds
// check the loops have. DrawEdge gets the same protection by building its four lines from
// FillClipped. Colours go through ToPixel once, before the loops, while the two copies move pixels
// unchanged. Nothing is remembered between calls.
void FillClipped(PixelBuffer& buffer, TRect r, TColor color, TRect clip) noexcept
{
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

void DrawEdge(PixelBuffer& buffer, TRect r, TColor light, TColor dark, TRect clip) noexcept
{
    // The order decides the corners: the dark lines come last and overwrite the top-right and
    // bottom-left pixels, so both end up dark.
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
        // Whatever was clipped off the left or top is skipped in the source too: with x = -3,
        // area.Left is 0 and reading starts at source column 3.
        const std::uint32_t* from =
            src.Data() + static_cast<std::size_t>(row - y) * src.Width() + (area.Left - x);
        std::uint32_t* to = dst.Data() + static_cast<std::size_t>(row) * dst.Width() + area.Left;
        std::memcpy(to, from, count * sizeof(std::uint32_t));
    }
}

void BlitEnlarged(PixelBuffer& dst, TRect target, const PixelBuffer& src, TRect clip) noexcept
{
    const TRect area = Intersect(Intersect(target, clip), {0, 0, dst.Width(), dst.Height()});
    const int tw = target.Right - target.Left;
    const int th = target.Bottom - target.Top;
    // A target smaller than the source in either direction draws nothing. Past this test tw and th
    // are at least 1, so sourceOf can't divide by zero.
    if (IsEmpty(area) || src.Width() <= 0 || src.Height() <= 0 || tw < src.Width() || th < src.Height()) {
        return;
    }
    // Target pixel t shows source pixel t * source / target (rounded down): runs of
    // equal length at a whole factor, otherwise spread evenly over the target.
    const auto sourceOf = [](int t, int source, int targetSize) {
        // The product is widened before the division so it can't overflow an int. With source 2
        // and target 3, t = 0, 1, 2 gives 0, 0, 1.
        return static_cast<int>(static_cast<long long>(t) * source / targetSize);
    };
    // No source row is -1, so the first visible row is built from the source even when the clip
    // starts inside a block; the line above it was not drawn by this call.
    int lastRow = -1;
    for (int row = area.Top; row < area.Bottom; ++row) {
        const int from = sourceOf(row - target.Top, src.Height(), th);
        std::uint32_t* to = dst.Data() + static_cast<std::size_t>(row) * dst.Width();
        if (from == lastRow) {
            // The same source row as the line above: copy that line.
            std::memcpy(to + area.Left, to - dst.Width() + area.Left,
                        static_cast<std::size_t>(area.Right - area.Left) * sizeof(std::uint32_t));
            continue;
        }
        lastRow = from;
        const std::uint32_t* line = src.Data() + static_cast<std::size_t>(from) * src.Width();
        for (int col = area.Left; col < area.Right; ++col) {
            to[col] = line[sourceOf(col - target.Left, src.Width(), tw)];
        }
    }
}

void DrawText(PixelBuffer& buffer, int x, int y, const TextImage& text, TColor color, TRect clip) noexcept
{
    const TRect area = Intersect(Intersect({x, y, x + text.Width, y + text.Height}, clip),
                                 {0, 0, buffer.Width(), buffer.Height()});
    if (IsEmpty(area) || text.Alpha.empty()) {
        return;
    }
    const std::uint32_t ink = ToPixel(color);
    for (int py = area.Top; py < area.Bottom; ++py) {
        std::uint32_t* row = buffer.Data() + static_cast<std::size_t>(py) * buffer.Width();
        const std::uint8_t* cover = text.Alpha.data() + static_cast<std::size_t>(py - y) * text.Width;
        for (int px = area.Left; px < area.Right; ++px) {
            const std::uint32_t a = cover[px - x];
            if (a == 0) {
                continue;
            }
            const std::uint32_t under = row[px];
            std::uint32_t mixed = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const std::uint32_t fg = (ink >> shift) & 0xFFu;
                const std::uint32_t bg = (under >> shift) & 0xFFu;
                // Adding 127 rounds to nearest: fg 10 over bg 0 at a = 200 gives 2127 / 255 = 8,
                // where plain division gives 7. The weights sum to 255, so a channel can't spill
                // into its neighbour.
                mixed |= ((fg * a + bg * (255u - a) + 127u) / 255u) << shift;
            }
            row[px] = mixed;
        }
    }
}

} // namespace kolvain
