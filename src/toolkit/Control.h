// The base of everything placed on a form: bounds in device pixels, a parent, children, painting.
#pragma once

#include <vector>

#include "canvas/Canvas.h"

namespace kolvain {

class TForm;

class TControl {
public:
    TControl() = default;
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    // Places the control on parent, above the children it already has; a control
    // already there stays where it is, so a layout may run again.
    void SetParent(TControl& parent);
    TControl* Parent() const noexcept { return parent_; }
    const std::vector<TControl*>& Children() const noexcept { return children_; }
    // The form at the root of the parent chain, or null while not on a form.
    virtual TForm* Form() noexcept;

    int Left() const noexcept { return bounds_.Left; }
    int Top() const noexcept { return bounds_.Top; }
    int Width() const noexcept { return bounds_.Right - bounds_.Left; }
    int Height() const noexcept { return bounds_.Bottom - bounds_.Top; }
    // Relative to the parent; the old and the new place are repainted.
    void SetBounds(int left, int top, int width, int height);
    // The control's rectangle in the form's client coordinates.
    TRect FormRect() const noexcept;

    TColor Color = 0x000000;

    // Redraws the control now and shows the result at once.
    void Repaint();

    // Draws itself (not its children) at r, the control's form rectangle,
    // touching only pixels inside clip.
    virtual void Paint(PixelBuffer& buffer, TRect r, TRect clip) = 0;
    // True when Paint covers every pixel of the control: nothing below needs painting.
    virtual bool Opaque() const noexcept { return true; }
    // The colour labels on this control paint their background with.
    virtual TColor BackgroundColor() const noexcept { return Color; }

    // Mouse, in the control's own coordinates. A control that takes the press
    // gets the moves and the release that follow.
    virtual bool MouseDown(int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void MouseUp(int x, int y);

private:
    TControl* parent_ = nullptr;
    std::vector<TControl*> children_;
    TRect bounds_{0, 0, 0, 0};
};

} // namespace kolvain
