// The message box's layout from the toolkit's own widgets, its icon and the keys that answer it.
#include "toolkit/MessageBox.h"

#include <algorithm>
#include <cmath>

#include "input/VirtualKeys.h"

namespace kolvain {

namespace {

// Builds a message box whose window size follows from its text. The constructor sets the form's
// properties and handlers, then LayOut measures the message and places the icon, text and button
// around it. The button and the answering keys both end in Close, which only sets a flag for the
// modal loop to see.
constexpr TColor ErrorRed = 0x2311E8;

} // namespace

std::string ExceptionText(const std::string& message)
{
    // The cast makes bytes from 0x80 up compare as large values, so a message ending in a
    // non-ASCII UTF-8 character also gets its full stop. An empty message stays empty.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

TMessageBox::TMessageBox(TApplication& application, const std::string& text, const std::string& caption,
                         TMsgIcon icon, int pixelsPerInch)
    : TForm(application, pixelsPerInch), icon_(icon), text_(text)
{
    Caption = caption;
    StayOnTop = true;
    Color = clBtnFace;
    OnKeyDown = [this](int key) { BoxKeyDown(key); };
    if (icon == TMsgIcon::Error) {
        IconBox.OnPaint = [this] { PaintIcon(); };
    }
    OkButton.OnClick = [this] { Close(); };
    // Comes last because LayOut reads icon_ and text_, which the initialiser list has already set.
    LayOut();
}

void TMessageBox::LayOut()
{
    Font = {WidgetFontName, -Scale(12), false, clWindowText};
    const int margin = Scale(12);
    const int iconSize = icon_ == TMsgIcon::Error ? Scale(32) : 0;
    const int gap = iconSize > 0 ? Scale(10) : 0;
    Message.SetParent(*this);
    Message.Font = Font;
    Message.WrapWidth = Scale(360);
    // Resizes the label to the rendered text, so the font and wrap width must be set before it,
    // and the sizes below can be computed only after it.
    Message.SetCaption(text_);

    const int bodyHeight = std::max(iconSize, Message.Height());
    const int buttonWidth = Scale(75);
    const int buttonHeight = Scale(23);
    // The widest of three needs wins. With Scale leaving values unchanged, an icon and a 200-pixel
    // message need 32 + 10 + 200 + 24 = 266, more than 160 or the button's 99.
    const int width = std::max({Scale(160), iconSize + gap + Message.Width() + 2 * margin, buttonWidth + 2 * margin});
    const int height = margin + bodyHeight + margin + buttonHeight + margin;
    SetClientSize(width, height);

    if (iconSize > 0) {
        IconBox.SetParent(*this);
        IconBox.SetBounds(margin, margin + (bodyHeight - iconSize) / 2, iconSize, iconSize);
    }
    // The shorter of icon and message is centred on the taller: a 16-pixel line beside a 32-pixel
    // icon starts at 12 + (32 - 16) / 2 = 20.
    Message.SetBounds(margin + iconSize + gap, margin + (bodyHeight - Message.Height()) / 2, Message.Width(),
                      Message.Height());
    OkButton.SetParent(*this);
    OkButton.Font = Font;
    OkButton.SetBounds((width - buttonWidth) / 2, height - margin - buttonHeight, buttonWidth, buttonHeight);
    OkButton.SetCaption("OK");
}

void TMessageBox::BoxKeyDown(int key)
{
    if (key == VK_RETURN || key == VK_SPACE || key == VK_ESCAPE) {
        Close();
    }
}

// A red disc with a white diagonal cross, drawn row by row on the icon's canvas.
void TMessageBox::PaintIcon()
{
    Canvas& canvas = IconBox.GetCanvas();
    const int size = IconBox.Width();
    const double radius = size / 2.0;
    const double arm = radius * 0.45;
    const double half = std::max(1.0, radius * 0.12);
    canvas.BrushColor = Color;
    canvas.FillRect({0, 0, size, size});
    for (int y = 0; y < size; ++y) {
        // Measured from the middle of the pixel row. For size 32, row 0 has dy = -15.5 and a span
        // of about 3.97, so the disc fills columns 12 up to, but not including, 20.
        const double dy = y + 0.5 - radius;
        const double span = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        canvas.BrushColor = ErrorRed;
        canvas.FillRect({static_cast<int>(std::lround(radius - span)), y, static_cast<int>(std::lround(radius + span)),
                         y + 1});
        if (std::abs(dy) > arm) {
            continue;
        }
        // Where the row crosses the two diagonals, a stroke of the cross's width.
        canvas.BrushColor = clWhite;
        // A row cuts a 45-degree stroke at a slant, so the stroke is wider along the row than
        // across itself by the square root of 2.
        const double reach = half * std::sqrt(2.0);
        for (const double centre : {radius + dy, radius - dy}) {
            canvas.FillRect({static_cast<int>(std::lround(centre - reach)), y,
                             static_cast<int>(std::lround(centre + reach)), y + 1});
        }
    }
}

} // namespace kolvain
