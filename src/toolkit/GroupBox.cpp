// Group box painting: background, etched frame, caption breaking the top edge.
#include "toolkit/GroupBox.h"

#include "canvas/Draw.h"

namespace kolvain {

void TGroupBox::SetCaption(std::string caption)
{
    caption_.SetText(std::move(caption));
    Repaint();
}

void TGroupBox::Paint(PixelBuffer& buffer, TRect r, TRect clip)
{
    const TextImage& text = caption_.Image(Font);
    FillClipped(buffer, r, Color, clip);
    // The frame runs through the middle of the caption's line.
    const TRect frame{r.Left, r.Top + text.Height / 2, r.Right, r.Bottom};
    DrawEdge(buffer, frame, clBtnShadow, clBtnHighlight, clip);
    DrawEdge(buffer, {frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1}, clBtnHighlight,
             clBtnShadow, clip);
    if (!caption_.Text().empty()) {
        const int pad = text.Height / 6;
        const int x = r.Left + text.Height * 2 / 3;
        FillClipped(buffer, {x - pad, r.Top, x + text.Width + pad, r.Top + text.Height}, Color, clip);
        DrawText(buffer, x, r.Top, text, Font.Color, clip);
    }
}

} // namespace kolvain
