// Speed button looks (raised, sunken) and the press-drag-release logic of a click.
#include "toolkit/SpeedButton.h"

#include "canvas/Draw.h"

namespace kolvain {

// Turns press, drag and release into a click and draws the button to match. The mouse methods
// share held_ and inside_, which Track updates from the pointer position, and Paint reads both
// through Down.
void TSpeedButton::SetCaption(std::string caption)
{
    caption_.SetText(std::move(caption));
    Repaint();
}

void TSpeedButton::Paint(PixelBuffer& buffer, TRect r, TRect clip)
{
    const TextImage& text = caption_.Image(Font);
    FillClipped(buffer, r, clBtnFace, clip);
    const TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    const bool down = Down();
    if (down) {
        DrawEdge(buffer, r, clBtnShadow, clBtnHighlight, clip);
        DrawEdge(buffer, inner, clBtnDkShadow, clBtnFace, clip);
    } else {
        DrawEdge(buffer, r, clBtnHighlight, clBtnDkShadow, clip);
        DrawEdge(buffer, inner, clBtnFace, clBtnShadow, clip);
    }
    // A sunken caption moves one pixel right and down: text 10 wide in a button 25 wide starts at
    // offset 7, or 8 when down.
    const int shift = down ? 1 : 0;
    const int x = r.Left + (r.Right - r.Left - text.Width) / 2 + shift;
    const int y = r.Top + (r.Bottom - r.Top - text.Height) / 2 + shift;
    DrawText(buffer, x, y, text, Font.Color, Intersect(inner, clip));
}

bool TSpeedButton::MouseDown(int x, int y)
{
    held_ = true;
    // Starting from false makes a press inside count as a change in Track, which then repaints.
    inside_ = false;
    Track(x, y);
    return true;
}

void TSpeedButton::MouseMove(int x, int y)
{
    if (held_) {
        Track(x, y);
    }
}

void TSpeedButton::MouseUp(int x, int y)
{
    if (!held_) {
        return;
    }
    Track(x, y);
    const bool click = inside_;
    // Cleared before the handler runs, so OnClick already finds Down() false.
    held_ = false;
    inside_ = false;
    Repaint();
    if (click && OnClick) {
        OnClick();
    }
}

void TSpeedButton::Track(int x, int y)
{
    const bool inside = Contains({0, 0, Width(), Height()}, x, y);
    if (inside != inside_) {
        inside_ = inside;
        Repaint();
    }
}

} // namespace kolvain
