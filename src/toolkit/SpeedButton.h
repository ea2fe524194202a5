// A button that never takes the keyboard focus: pressed while held, clicked on release inside.
#pragma once

#include <functional>
#include <string>

#include "toolkit/Caption.h"
#include "toolkit/Control.h"
#include "toolkit/Font.h"

namespace kolvain {

class TSpeedButton : public TControl {
public:
    TFont Font;
    std::function<void()> OnClick;

    void SetCaption(std::string caption);
    const std::string& Caption() const noexcept { return caption_.Text(); }
    // Drawn sunken: the mouse button went down on it and the pointer is still inside.
    bool Down() const noexcept { return held_ && inside_; }

    void Paint(PixelBuffer& buffer, TRect r, TRect clip) override;
    bool MouseDown(int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;

private:
    void Track(int x, int y);

    TCaption caption_;
    bool held_ = false;
    bool inside_ = false;
};

} // namespace kolvain
