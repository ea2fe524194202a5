// A line of text that sizes itself to the text, on its parent's background.
#pragma once

#include <string>

#include "toolkit/Caption.h"
#include "toolkit/Control.h"
#include "toolkit/Font.h"

namespace kolvain {

enum class TAlignment { taLeftJustify, taRightJustify };

class TLabel : public TControl {
public:
    // Which edge stays put when the label resizes to a new text.
    TAlignment Alignment = TAlignment::taLeftJustify;
    // Set the font before the caption: the size follows the text as rendered.
    TFont Font;
    // Lines break at this many pixels; 0 keeps the text on one line.
    int WrapWidth = 0;
    // Renders the text at once and resizes the label to it.
    void SetCaption(std::string caption);
    const std::string& Caption() const noexcept { return caption_.Text(); }

    void Paint(PixelBuffer& buffer, TRect r, TRect clip) override;

private:
    TCaption caption_;
};

} // namespace kolvain
