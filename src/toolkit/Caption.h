// A widget's caption and its rendered text: the one cache of rendered text every widget uses.
#pragma once

#include <string>

#include "canvas/Draw.h"
#include "toolkit/Font.h"

namespace kolvain {

// The text is rendered when it is first asked for after it was set, and again
// only once the font's face or size or the wrap width differs from what it was
// rendered with: one rule for every widget. The colour is not part of the
// rendering; the text is drawn in it.
class TCaption {
public:
    void SetText(std::string text);
    const std::string& Text() const noexcept { return text_; }
    const TextImage& Image(const TFont& font, int wrapWidth = 0);

private:
    std::string text_;
    TextImage image_;
    bool rendered_ = false;
    std::string fontName_;
    int fontHeight_ = 0;
    bool fontBold_ = false;
    int wrapWidth_ = 0;
};

} // namespace kolvain
