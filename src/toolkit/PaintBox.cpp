// The paint box's canvas follows the box's place on the form and keeps its colours.
#include "toolkit/PaintBox.h"

#include "toolkit/Exception.h"

namespace kolvain {

Canvas& TPaintBox::GetCanvas()
{
    if (!canvas_) {
        throw Exception("Canvas does not allow drawing");
    }
    return *canvas_;
}

void TPaintBox::Paint(PixelBuffer& buffer, TRect r, TRect)
{
    if (!OnPaint) {
        return;
    }
    if (!canvas_ || buffer_ != &buffer || area_.Left != r.Left || area_.Top != r.Top || area_.Right != r.Right ||
        area_.Bottom != r.Bottom) {
        const TColor pen = canvas_ ? canvas_->PenColor : 0x000000;
        const TColor brush = canvas_ ? canvas_->BrushColor : 0x000000;
        canvas_.emplace(buffer, r);
        canvas_->PenColor = pen;
        canvas_->BrushColor = brush;
        buffer_ = &buffer;
        area_ = r;
    }
    OnPaint();
}

} // namespace kolvain
