// Drawing on a 32-bit pixel buffer with a brush and a pen, as the painters expect.
#pragma once

#include <cstdint>
#include <vector>

namespace kolvain {

// 0x00BBGGRR, red in the low byte: how the game stores its colours.
using TColor = std::uint32_t;

// The buffer's pixels are 0x00RRGGBB (SDL's XRGB8888). This is the only place
// that knows both layouts.
constexpr std::uint32_t ToPixel(TColor c) noexcept
{
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr TColor FromPixel(std::uint32_t p) noexcept
{
    return ToPixel(p); // swapping red and blue is its own inverse
}

// Width x Height pixels, rows top-down without padding: its own, or lent by
// someone else (a window's own picture memory, say). Sized once; drawing never
// allocates. A copy always owns its pixels.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height) { Resize(width, height); }
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&&) noexcept = default;
    PixelBuffer& operator=(PixelBuffer&&) noexcept = default;

    // Its own pixels from now on, all black.
    void Resize(int width, int height);
    // Lent pixels from now on, which must outlive their use here; its own are freed.
    void Lend(std::uint32_t* pixels, int width, int height) noexcept;
    bool Lent() const noexcept { return lent_ != nullptr; }

    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    std::uint32_t* Data() noexcept { return lent_ != nullptr ? lent_ : pixels_.data(); }
    const std::uint32_t* Data() const noexcept { return lent_ != nullptr ? lent_ : pixels_.data(); }
    std::uint32_t At(int x, int y) const noexcept { return Data()[static_cast<std::size_t>(y) * width_ + x]; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t* lent_ = nullptr;
};

struct TRect {
    int Left;
    int Top;
    int Right; // exclusive
    int Bottom; // exclusive
    bool operator==(const TRect&) const = default;
};

// A view of a rectangle of a PixelBuffer with its own origin. The brush and pen
// colours belong to the canvas and outlive a single paint.
class Canvas {
public:
    Canvas(PixelBuffer& buffer, TRect area) noexcept;
    explicit Canvas(PixelBuffer& buffer) noexcept;

    TColor BrushColor = 0x000000;
    TColor PenColor = 0x000000; // one pixel wide

    int Width() const noexcept { return area_.Right - area_.Left; }
    int Height() const noexcept { return area_.Bottom - area_.Top; }

    // Fills with the brush; no outline. Right and bottom are exclusive.
    void FillRect(TRect r) noexcept;
    // One-pixel outline in the pen colour around an inside filled with the brush.
    void Rectangle(int x1, int y1, int x2, int y2) noexcept;
    // Only Rectangle's outline, in the pen colour; the inside stays as it is.
    void FrameRect(int x1, int y1, int x2, int y2) noexcept;

    // Drawing touches only pixels inside r (canvas coordinates, held to the
    // canvas) until the clip is set again; a partial repaint draws everything
    // that overlaps its rectangle and lets the clip keep the rest as it was.
    void SetClip(TRect r) noexcept;
    void ClearClip() noexcept { clip_ = {0, 0, Width(), Height()}; }
    TRect Clip() const noexcept { return clip_; }

private:
    void Fill(TRect r, std::uint32_t pixel) noexcept;

    PixelBuffer* buffer_;
    TRect area_;
    TRect clip_; // canvas coordinates, always inside the canvas
};

} // namespace kolvain
