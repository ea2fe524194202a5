// The paint box's canvas follows the box's place on the form and keeps its colours;
// a zoomed box paints small and is enlarged onto the form.
#include "toolkit/PaintBox.h"

#include <algorithm>

#include "canvas/Draw.h"
#include "toolkit/Exception.h"

namespace kolvain {

Canvas& TPaintBox::GetCanvas()
{
    if (!canvas_) {
        throw Exception("Canvas does not allow drawing");
    }
    return *canvas_;
}

void TPaintBox::SetZoom(int zoom)
{
    zoom_ = std::max(1, zoom);
    Repaint();
}

void TPaintBox::UseCanvas(PixelBuffer& buffer, TRect r)
{
    if (canvas_ && buffer_ == &buffer && area_.Left == r.Left && area_.Top == r.Top && area_.Right == r.Right &&
        area_.Bottom == r.Bottom) {
        return;
    }
    const TColor pen = canvas_ ? canvas_->PenColor : 0x000000;
    const TColor brush = canvas_ ? canvas_->BrushColor : 0x000000;
    canvas_.emplace(buffer, r);
    canvas_->PenColor = pen;
    canvas_->BrushColor = brush;
    buffer_ = &buffer;
    area_ = r;
}

void TPaintBox::Paint(PixelBuffer& buffer, TRect r, TRect clip)
{
    if (!OnPaint) {
        return;
    }
    if (zoom_ == 1) {
        UseCanvas(buffer, r);
        OnPaint();
        return;
    }
    if (small_.Width() != PaintWidth() || small_.Height() != PaintHeight()) {
        small_.Resize(PaintWidth(), PaintHeight());
    }
    UseCanvas(small_, {0, 0, small_.Width(), small_.Height()});
    OnPaint();
    BlitEnlarged(buffer, r.Left, r.Top, small_, zoom_, clip);
}

} // namespace kolvain
