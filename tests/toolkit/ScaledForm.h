// A small form laid out the way the game's is, at any scale, and pictures compared pixel for
// pixel: for the tests of forms laid out anew.
#pragma once

#include <vector>

#include "canvas/Draw.h"
#include "toolkit/Application.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/PaintBox.h"
#include "toolkit/SpeedButton.h"

namespace kolvain {

inline constexpr TColor Mark = 0x2311E8;

inline bool SamePixels(const PixelBuffer& a, const PixelBuffer& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        return false;
    }
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.At(x, y) != b.At(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// A small form laid out the way the game's is: a panel with a name and a value, a
// button, and a paint box painted at its usual size and enlarged.
class ScaledForm : public TForm {
public:
    explicit ScaledForm(TApplication& application) : TForm(application)
    {
        Caption = "Scaled";
        Button.OnClick = [this] { ++Clicks; };
        Box.OnPaint = [this] {
            Canvas& canvas = Box.GetCanvas();
            canvas.BrushColor = clBlack;
            canvas.FillRect({0, 0, Box.PaintWidth(), Box.PaintHeight()});
            canvas.BrushColor = Mark;
            canvas.FillRect({7, 5, 31, 43});
        };
        LayOut();
    }

    TGroupBox Panel;
    TLabel Name;
    TLabel Value;
    TSpeedButton Button;
    TPaintBox Box;
    int Clicks = 0;

    std::vector<TRect> Rects() const
    {
        return {FormRect(), Panel.FormRect(), Name.FormRect(), Value.FormRect(), Button.FormRect(), Box.FormRect()};
    }

protected:
    void LayOut() override
    {
        SetClientSize(Scale(200), Scale(130));
        Font = {WidgetFontName, Scale(-11), false, clWindowText};
        Panel.SetParent(*this);
        Panel.SetBounds(0, 0, Scale(80), Scale(130));
        Panel.Color = clBlue;
        Panel.Font = Font;
        Panel.SetCaption("Panel");
        const TFont valueFont{WidgetFontName, Scale(-13), true, clWindowText};
        Name.SetParent(Panel);
        Name.Font = valueFont;
        Name.Alignment = TAlignment::taRightJustify;
        Name.SetBounds(Scale(8), Scale(20), Scale(40), 0);
        Name.SetCaption("Puan:");
        Value.SetParent(Panel);
        Value.Font = valueFont;
        Value.SetBounds(Scale(52), Scale(20), Scale(8), 0);
        Value.SetCaption(Value.Caption().empty() ? "0" : Value.Caption());
        Button.SetParent(Panel);
        Button.Font = Font;
        Button.SetBounds(Scale(6), Scale(60), Scale(70), Scale(44));
        Button.SetCaption("Başlat");
        Box.SetParent(*this);
        Box.SetBounds(Scale(80), 0, Scale(120), Scale(130));
        Box.SetPaintSize(UsualScale(120), UsualScale(130));
    }
};

// The client size of such a form laid out at a quarter step: one made for it, not fitted.
inline TApplication::ClientSize ScaledFormSizeAt(TApplication& application, int quarters)
{
    ScaledForm form(application);
    form.ChangeQuarters(quarters);
    return {form.ClientWidth(), form.ClientHeight()};
}

} // namespace kolvain
