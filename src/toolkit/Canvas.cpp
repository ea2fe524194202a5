// Brush-and-pen drawing, clipped to the canvas's area of the buffer.
#include "toolkit/Canvas.h"

#include <algorithm>

namespace kolvain {

// Negative sizes count as zero. Every pixel is set to 0 even when the size stays the same, so
// whatever was drawn before is gone.
void PixelBuffer::Resize(int width, int height)
{
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

// The area is cut to the buffer here, once, and its cut corner becomes the canvas's origin: {-5,
// 0, 50, 20} on a 40 by 20 buffer becomes {0, 0, 40, 20}, so x = 0 draws in buffer column 0.
Canvas::Canvas(PixelBuffer& buffer, TRect area) noexcept
    : buffer_(&buffer)
    , area_{std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, buffer.Width()),
            std::min(area.Bottom, buffer.Height())}
{
    // An area wholly outside the buffer comes out reversed, such as Left 50 and Right 40; raising
    // Right to Left makes it empty.
    area_.Right = std::max(area_.Right, area_.Left);
    area_.Bottom = std::max(area_.Bottom, area_.Top);
}

Canvas::Canvas(PixelBuffer& buffer) noexcept : Canvas(buffer, TRect{0, 0, buffer.Width(), buffer.Height()}) {}

void Canvas::Fill(TRect r, std::uint32_t pixel) noexcept
{
    // r is in canvas coordinates; clip it to the canvas, then move it into the buffer.
    const int left = std::max(r.Left, 0) + area_.Left;
    const int top = std::max(r.Top, 0) + area_.Top;
    const int right = std::min(r.Right, Width()) + area_.Left;
    const int bottom = std::min(r.Bottom, Height()) + area_.Top;
    // Leaving here also keeps a reversed range away from std::fill.
    if (left >= right || top >= bottom)
        return;
    const auto stride = static_cast<std::size_t>(buffer_->Width());
    std::uint32_t* row = buffer_->Data() + static_cast<std::size_t>(top) * stride;
    for (int y = top; y < bottom; ++y, row += stride)
        std::fill(row + left, row + right, pixel);
}

void Canvas::FillRect(TRect r) noexcept
{
    Fill(r, ToPixel(BrushColor));
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) noexcept
{
    if (x1 >= x2 || y1 >= y2)
        return;
    const std::uint32_t pen = ToPixel(PenColor);
    // x2 and y2 are exclusive. Rectangle(0, 0, 4, 3) fills {1, 1, 3, 2} with the brush and gives
    // the pen the one-pixel border around it.
    Fill({x1 + 1, y1 + 1, x2 - 1, y2 - 1}, ToPixel(BrushColor));
    Fill({x1, y1, x2, y1 + 1}, pen);         // top
    Fill({x1, y2 - 1, x2, y2}, pen);         // bottom
    Fill({x1, y1 + 1, x1 + 1, y2 - 1}, pen); // left
    Fill({x2 - 1, y1 + 1, x2, y2 - 1}, pen); // right
}

} // namespace kolvain
