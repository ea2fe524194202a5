// Message box layout and painting: title bar, optional error icon, wrapped text, OK button.
#include "toolkit/MessageBox.h"

#include <algorithm>
#include <cmath>

#include "toolkit/Draw.h"
#include "toolkit/Keys.h"

namespace kolvain {

namespace {

constexpr TColor TitleColor = 0xF0DDCC;   // pale blue
constexpr TColor FooterColor = clBtnFace;
constexpr TColor AccentColor = 0xD77800;  // the default button's blue border
constexpr TColor ButtonColor = 0xE1E1E1;
constexpr TColor PressedColor = 0xF7E4CC;
constexpr TColor ErrorRed = 0x2311E8;

int Scaled(int design, int ppi)
{
    return (design * ppi + 48) / 96;
}

// Mixes colour into the pixel by coverage 0 to 1.
void Blend(PixelBuffer& image, int x, int y, TColor color, float coverage)
{
    if (coverage <= 0.0f || x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) {
        return;
    }
    const float a = std::min(coverage, 1.0f);
    std::uint32_t& pixel = image.Data()[static_cast<std::size_t>(y) * image.Width() + x];
    const std::uint32_t ink = ToPixel(color);
    std::uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float fg = static_cast<float>((ink >> shift) & 0xFFu);
        const float bg = static_cast<float>((pixel >> shift) & 0xFFu);
        mixed |= static_cast<std::uint32_t>(std::lround(fg * a + bg * (1.0f - a))) << shift;
    }
    pixel = mixed;
}

// A red disc with a white cross, size x size pixels at (left, top).
void PaintErrorIcon(PixelBuffer& image, int left, int top, int size)
{
    const float radius = static_cast<float>(size) / 2.0f;
    const float arm = radius * 0.45f;
    const float half = std::max(1.0f, radius * 0.11f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - radius;
            const float dy = static_cast<float>(y) + 0.5f - radius;
            Blend(image, left + x, top + y, ErrorRed, radius - std::sqrt(dx * dx + dy * dy) + 0.5f);
            if (std::abs(dx) <= arm + 0.5f && std::abs(dy) <= arm + 0.5f) {
                const float toLine = std::min(std::abs(dx - dy), std::abs(dx + dy)) / std::sqrt(2.0f);
                Blend(image, left + x, top + y, clWhite, half - toLine + 0.5f);
            }
        }
    }
}

} // namespace

std::string ExceptionText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

TMessageBox::TMessageBox(const std::string& text, const std::string& caption, TMsgIcon icon, int ppi,
                         bool titleBar)
    : text_(text), caption_(caption), icon_(icon)
{
    const TFont font{"Tahoma", -Scaled(12, ppi), false, clWindowText};
    const int margin = Scaled(12, ppi);
    const int iconSize = icon == TMsgIcon::Error ? Scaled(32, ppi) : 0;
    const int gap = iconSize > 0 ? Scaled(10, ppi) : 0;
    const TextImage message = RenderText(font, text, Scaled(360, ppi));
    const TextImage title = titleBar ? RenderText(font, caption) : TextImage{};
    okText_ = RenderText(font, "OK");

    const int titleHeight = titleBar ? title.Height + Scaled(10, ppi) : 0;
    const int border = titleBar ? 1 : 0;
    const int bodyHeight = std::max(iconSize, message.Height) + 2 * margin;
    const int buttonWidth = Scaled(75, ppi);
    const int buttonHeight = Scaled(23, ppi);
    const int footerHeight = buttonHeight + 2 * Scaled(10, ppi);
    const int width = 2 * border +
        std::max({Scaled(160, ppi), title.Width + 2 * margin + Scaled(30, ppi), iconSize + gap + message.Width + 2 * margin,
                  buttonWidth + 2 * margin});
    const int height = 2 * border + titleHeight + bodyHeight + footerHeight;
    image_.Resize(width, height);

    const TRect all{0, 0, width, height};
    FillClipped(image_, all, clWhite, all);
    if (titleBar) {
        FillClipped(image_, {0, 0, width, border + titleHeight}, TitleColor, all);
        DrawText(image_, border + margin, border + (titleHeight - title.Height) / 2, title, clWindowText, all);
    }
    const int bodyTop = border + titleHeight;
    if (iconSize > 0) {
        PaintErrorIcon(image_, border + margin, bodyTop + (bodyHeight - iconSize) / 2, iconSize);
    }
    DrawText(image_, border + margin + iconSize + gap, bodyTop + (bodyHeight - message.Height) / 2, message,
             clWindowText, all);
    const int footerTop = bodyTop + bodyHeight;
    FillClipped(image_, {border, footerTop, width - border, height - border}, FooterColor, all);
    if (titleBar) {
        DrawEdge(image_, all, clBtnDkShadow, clBtnDkShadow, all);
    }
    const int buttonLeft = width - border - margin - buttonWidth;
    const int buttonTop = footerTop + (footerHeight - buttonHeight) / 2;
    ok_ = {buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};
    PaintButton();
}

void TMessageBox::PaintButton()
{
    const TRect all{0, 0, image_.Width(), image_.Height()};
    const bool down = held_ && inside_;
    FillClipped(image_, ok_, down ? PressedColor : ButtonColor, all);
    DrawEdge(image_, ok_, AccentColor, AccentColor, all);
    const int shift = down ? 1 : 0;
    DrawText(image_, ok_.Left + (ok_.Right - ok_.Left - okText_.Width) / 2 + shift,
             ok_.Top + (ok_.Bottom - ok_.Top - okText_.Height) / 2 + shift, okText_, clWindowText, ok_);
    if (OnChange) {
        OnChange(ok_);
    }
}

void TMessageBox::KeyDown(int key)
{
    if (key == VK_RETURN || key == VK_SPACE || key == VK_ESCAPE) {
        Close();
    }
}

void TMessageBox::MouseDown(int x, int y)
{
    if (Contains(ok_, x, y)) {
        held_ = true;
        Track(x, y);
    }
}

void TMessageBox::MouseMove(int x, int y)
{
    if (held_) {
        Track(x, y);
    }
}

void TMessageBox::MouseUp(int x, int y)
{
    if (!held_) {
        return;
    }
    Track(x, y);
    const bool answered = inside_;
    held_ = false;
    inside_ = false;
    PaintButton();
    if (answered) {
        Close();
    }
}

void TMessageBox::Track(int x, int y)
{
    const bool inside = Contains(ok_, x, y);
    if (inside != inside_) {
        inside_ = inside;
        PaintButton();
    }
}

} // namespace kolvain
