// A label: sized to its caption's rendered text when the caption changes, drawn from the caption's cache.
#include "toolkit/Label.h"

namespace kolvain {

void TLabel::SetCaption(std::string caption)
{
    caption_.SetText(std::move(caption));
    const TextImage& text = caption_.Image(Font, WrapWidth);
    const int left = Alignment == TAlignment::taRightJustify ? Left() + Width() - text.Width : Left();
    SetBounds(left, Top(), text.Width, text.Height);
}

void TLabel::Paint(PixelBuffer& buffer, TRect r, TRect clip)
{
    FillClipped(buffer, r, Parent() != nullptr ? Parent()->BackgroundColor() : Color, clip);
    DrawText(buffer, r.Left, r.Top, caption_.Image(Font, WrapWidth), Font.Color, clip);
}

} // namespace kolvain
