// A caption's text rendered on demand and kept until what it was rendered from changes.
#include "toolkit/Caption.h"

#include <utility>

namespace kolvain {

void TCaption::SetText(std::string text)
{
    text_ = std::move(text);
    rendered_ = false;
}

const TextImage& TCaption::Image(const TFont& font, int wrapWidth)
{
    if (!rendered_ || font.Name != fontName_ || font.Height != fontHeight_ || font.Bold != fontBold_ ||
        wrapWidth != wrapWidth_) {
        image_ = RenderText(font, text_, wrapWidth);
        fontName_ = font.Name;
        fontHeight_ = font.Height;
        fontBold_ = font.Bold;
        wrapWidth_ = wrapWidth;
        rendered_ = true;
    }
    return image_;
}

} // namespace kolvain
