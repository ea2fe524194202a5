// Group box painting: background, etched frame, caption breaking the top edge.
#include "toolkit/GroupBox.h"

#include "canvas/Draw.h"

namespace kolvain {

void TGroupBox::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    rendered_ = false;
    Repaint();
}

void TGroupBox::Paint(PixelBuffer& buffer, TRect r, TRect clip)
{
    if (!rendered_ || renderedFont_.Name != Font.Name || renderedFont_.Height != Font.Height ||
        renderedFont_.Bold != Font.Bold) {
        text_ = RenderText(Font, caption_);
        renderedFont_ = Font;
        rendered_ = true;
    }
    FillClipped(buffer, r, Color, clip);
    // The frame runs through the middle of the caption's line.
    const TRect frame{r.Left, r.Top + text_.Height / 2, r.Right, r.Bottom};
    DrawEdge(buffer, frame, clBtnShadow, clBtnHighlight, clip);
    DrawEdge(buffer, {frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1}, clBtnHighlight,
             clBtnShadow, clip);
    if (!caption_.empty()) {
        const int pad = text_.Height / 6;
        const int x = r.Left + text_.Height * 2 / 3;
        FillClipped(buffer, {x - pad, r.Top, x + text_.Width + pad, r.Top + text_.Height}, Color, clip);
        DrawText(buffer, x, r.Top, text_, Font.Color, clip);
    }
}

} // namespace kolvain
