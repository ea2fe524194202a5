// Rectangle arithmetic and the clipped drawing (fills, edges, copies, text) the widgets use on a pixel buffer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "canvas/Canvas.h"

namespace kolvain {

// Colours the widgets use, in the game's 0x00BBGGRR layout.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clBtnFace = 0xF0F0F0;
inline constexpr TColor clBtnShadow = 0xA0A0A0;
inline constexpr TColor clBtnDkShadow = 0x696969;
inline constexpr TColor clBtnHighlight = 0xFFFFFF;
inline constexpr TColor clBtnText = clBlack;
inline constexpr TColor clWindowText = clBlack;

constexpr bool IsEmpty(TRect r) noexcept { return r.Right <= r.Left || r.Bottom <= r.Top; }
// Inline: the playfield painter calls these for every rectangle of every frame.
constexpr TRect Intersect(TRect a, TRect b) noexcept
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}
// The smallest rectangle holding both; an empty one does not count.
constexpr TRect Union(TRect a, TRect b) noexcept
{
    if (IsEmpty(a)) {
        return b;
    }
    if (IsEmpty(b)) {
        return a;
    }
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}
constexpr TRect Offset(TRect r, int dx, int dy) noexcept
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}
constexpr bool Contains(TRect r, int x, int y) noexcept
{
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

constexpr bool Covers(TRect outer, TRect inner) noexcept
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
        inner.Bottom <= outer.Bottom;
}

// Fills r, clipped to clip and to the buffer.
void FillClipped(PixelBuffer& buffer, TRect r, TColor color, TRect clip) noexcept;
// One-pixel frame: top and left edges in light, bottom and right edges in dark.
void DrawEdge(PixelBuffer& buffer, TRect r, TColor light, TColor dark, TRect clip) noexcept;
// Copies src (its whole area) to (x, y) of dst, clipped to clip.
void Blit(PixelBuffer& dst, int x, int y, const PixelBuffer& src, TRect clip) noexcept;
// Copies src enlarged to cover target of dst, clipped to clip: each pixel of src
// becomes a block, as even in size as the factor allows (every pixel a factor x
// factor block at a whole factor; at 1.5, one or two pixels each way, alternating).
void BlitEnlarged(PixelBuffer& dst, TRect target, const PixelBuffer& src, TRect clip) noexcept;

// A rendered piece of text: coverage 0 to 255 per pixel, Width x Height, rows top-down.
struct TextImage {
    int Width = 0;
    int Height = 0; // a full line of the font even for empty text
    std::vector<std::uint8_t> Alpha;
};

// Draws the text's coverage in colour at (x, y) of the buffer, clipped to clip.
void DrawText(PixelBuffer& buffer, int x, int y, const TextImage& text, TColor color, TRect clip) noexcept;

} // namespace kolvain
