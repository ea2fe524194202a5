// Label text rendered when the caption changes and drawn from the cache on every paint.
#include "toolkit/Label.h"


namespace kolvain {

void TLabel::SetCaption(std::string caption)
{
    text_ = RenderText(Font, caption, WrapWidth);
    caption_ = std::move(caption);
    const int left = Alignment == TAlignment::taRightJustify ? Left() + Width() - text_.Width : Left();
    SetBounds(left, Top(), text_.Width, text_.Height);
}

void TLabel::Paint(PixelBuffer& buffer, TRect r, TRect clip)
{
    FillClipped(buffer, r, Parent() != nullptr ? Parent()->BackgroundColor() : Color, clip);
    DrawText(buffer, r.Left, r.Top, text_, Font.Color, clip);
}

} // namespace kolvain
