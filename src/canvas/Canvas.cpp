// Brush-and-pen drawing, clipped to the canvas's area of the buffer.
#include "canvas/Canvas.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kolvain {

PixelBuffer::PixelBuffer(const PixelBuffer& other)
    : width_(other.width_), height_(other.height_),
      pixels_(other.Data(), other.Data() + static_cast<std::size_t>(other.width_) * other.height_)
{
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other)
{
    if (this != &other) {
        PixelBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void PixelBuffer::Resize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    lent_ = nullptr;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
}

void PixelBuffer::Lend(std::uint32_t* pixels, int width, int height) noexcept
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    lent_ = pixels;
    std::vector<std::uint32_t>().swap(pixels_);
}

Canvas::Canvas(PixelBuffer& buffer, TRect area) noexcept
    : buffer_(&buffer)
    , area_{std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, buffer.Width()),
            std::min(area.Bottom, buffer.Height())}
{
    area_.Right = std::max(area_.Right, area_.Left);
    area_.Bottom = std::max(area_.Bottom, area_.Top);
    ClearClip();
}

Canvas::Canvas(PixelBuffer& buffer) noexcept : Canvas(buffer, TRect{0, 0, buffer.Width(), buffer.Height()}) {}

void Canvas::SetClip(TRect r) noexcept
{
    clip_ = {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, Width()), std::min(r.Bottom, Height())};
    clip_.Right = std::max(clip_.Right, clip_.Left);
    clip_.Bottom = std::max(clip_.Bottom, clip_.Top);
}

void Canvas::Fill(TRect r, std::uint32_t pixel) noexcept
{
    // r is in canvas coordinates; clip it, then move it into the buffer.
    const int left = std::max(r.Left, clip_.Left) + area_.Left;
    const int top = std::max(r.Top, clip_.Top) + area_.Top;
    const int right = std::min(r.Right, clip_.Right) + area_.Left;
    const int bottom = std::min(r.Bottom, clip_.Bottom) + area_.Top;
    if (left >= right || top >= bottom)
        return;
    const auto stride = static_cast<std::size_t>(buffer_->Width());
    std::uint32_t* row = buffer_->Data() + static_cast<std::size_t>(top) * stride;
    // The playfield's black background is cleared on every frame: a pixel of four
    // equal bytes is a byte fill, which the C library does far faster than a loop.
    const std::uint32_t low = pixel & 0xFFu;
    if (pixel == low * 0x01010101u) {
        const std::size_t bytes = static_cast<std::size_t>(right - left) * sizeof(std::uint32_t);
        for (int y = top; y < bottom; ++y, row += stride)
            std::memset(row + left, static_cast<int>(low), bytes);
        return;
    }
    for (int y = top; y < bottom; ++y, row += stride)
        std::fill(row + left, row + right, pixel);
}

void Canvas::FillRect(TRect r) noexcept
{
    Fill(r, ToPixel(BrushColor));
}

void Canvas::FrameRect(int x1, int y1, int x2, int y2) noexcept
{
    // Whole outlines are redrawn by the hundred on each frame: the edge rows
    // are filled, and the rows between get their two pen pixels without tests.
    if (x1 >= x2 || y1 >= y2)
        return;
    const int left = std::max(x1, clip_.Left);
    const int right = std::min(x2, clip_.Right);
    const int top = std::max(y1 + 1, clip_.Top);
    const int bottom = std::min(y2 - 1, clip_.Bottom);
    if (left >= right || std::max(y1, clip_.Top) >= std::min(y2, clip_.Bottom))
        return;
    const std::uint32_t pen = ToPixel(PenColor);
    const auto stride = static_cast<std::size_t>(buffer_->Width());
    std::uint32_t* origin = buffer_->Data() + static_cast<std::size_t>(area_.Top) * stride + area_.Left;
    for (const int y : {y1, y2 - 1}) {
        if (y >= clip_.Top && y < clip_.Bottom)
            std::fill(origin + static_cast<std::size_t>(y) * stride + left, origin + static_cast<std::size_t>(y) * stride + right, pen);
    }
    if (y2 - 1 == y1 || top >= bottom)
        return;
    std::uint32_t* row = origin + static_cast<std::size_t>(top) * stride;
    const bool leftEdge = x1 >= clip_.Left;
    const bool rightEdge = x2 - 1 < clip_.Right && x2 - 1 > x1;
    if (leftEdge && rightEdge) {
        for (int y = top; y < bottom; ++y, row += stride) {
            row[x1] = pen;
            row[x2 - 1] = pen;
        }
        return;
    }
    if (leftEdge || rightEdge) {
        const int x = leftEdge ? x1 : x2 - 1;
        for (int y = top; y < bottom; ++y, row += stride)
            row[x] = pen;
    }
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) noexcept
{
    if (x1 >= x2 || y1 >= y2)
        return;
    const std::uint32_t pen = ToPixel(PenColor);
    const std::uint32_t brush = ToPixel(BrushColor);
    // One pass over the clipped rows: pen rows at the top and bottom edge, and in
    // between a pen pixel on each side of a brush span. Cells are painted by the
    // hundred every frame, so this stays a single loop.
    const int top = std::max(y1, clip_.Top);
    const int bottom = std::min(y2, clip_.Bottom);
    const int left = std::max(x1, clip_.Left);
    const int right = std::min(x2, clip_.Right);
    if (left >= right || top >= bottom)
        return;
    const int innerLeft = std::max(x1 + 1, clip_.Left);
    const int innerRight = std::min(x2 - 1, clip_.Right);
    // Either side's pen column is drawn only where the clip holds it.
    const bool leftEdge = x1 >= clip_.Left;
    const bool rightEdge = x2 - 1 < clip_.Right && x2 - 1 > x1;
    const auto stride = static_cast<std::size_t>(buffer_->Width());
    std::uint32_t* row = buffer_->Data() + static_cast<std::size_t>(top + area_.Top) * stride + area_.Left;
    for (int y = top; y < bottom; ++y, row += stride) {
        if (y == y1 || y == y2 - 1) {
            std::fill(row + left, row + right, pen);
            continue;
        }
        if (innerLeft < innerRight)
            std::fill(row + innerLeft, row + innerRight, brush);
        if (leftEdge)
            row[x1] = pen;
        if (rightEdge)
            row[x2 - 1] = pen;
    }
}

} // namespace kolvain
