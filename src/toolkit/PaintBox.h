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

    // The handler paints at 1/Zoom of the box's size, and every pixel it paints
    // shows as a Zoom x Zoom block: a whole-factor enlargement, crisp.
    void SetZoom(int zoom);
    int Zoom() const noexcept { return zoom_; }
    // The size of the canvas the handler paints on.
    int PaintWidth() const noexcept { return Width() / zoom_; }
    int PaintHeight() const noexcept { return Height() / zoom_; }

    void Paint(PixelBuffer& buffer, TRect r, TRect clip) override;
    // The handler is expected to cover the whole box.
    bool Opaque() const noexcept override { return static_cast<bool>(OnPaint); }

private:
    void UseCanvas(PixelBuffer& buffer, TRect r);

    int zoom_ = 1;
    PixelBuffer small_; // what the handler paints on while zoomed
    std::optional<Canvas> canvas_;
    PixelBuffer* buffer_ = nullptr;
    TRect area_{0, 0, 0, 0};
};

} // namespace kolvain
