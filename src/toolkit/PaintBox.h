// A rectangle of the form its owner paints through a canvas, in the OnPaint handler.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/Control.h"

namespace kolvain {

class TPaintBox : public TControl {
public:
    std::function<void()> OnPaint;
    // Valid inside OnPaint. Its pen and brush stay as the last paint left them.
    Canvas& GetCanvas();

    void Paint(PixelBuffer& buffer, TRect r, TRect clip) override;
    // The handler is expected to cover the whole box.
    bool Opaque() const noexcept override { return static_cast<bool>(OnPaint); }

private:
    std::optional<Canvas> canvas_;
    PixelBuffer* buffer_ = nullptr;
    TRect area_{0, 0, 0, 0};
};

} // namespace kolvain
