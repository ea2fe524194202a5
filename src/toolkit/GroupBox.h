// A framed panel with a caption in its top edge and a background colour of its own.
#pragma once

#include <string>

#include "toolkit/Caption.h"
#include "toolkit/Control.h"
#include "toolkit/Font.h"

namespace kolvain {

class TGroupBox : public TControl {
public:
    TFont Font;
    void SetCaption(std::string caption);
    const std::string& Caption() const noexcept { return caption_.Text(); }

    void Paint(PixelBuffer& buffer, TRect r, TRect clip) override;

private:
    TCaption caption_;
};

} // namespace kolvain
