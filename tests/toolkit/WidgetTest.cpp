// Labels, speed buttons and group boxes on a plain form.
#include "ToolkitTest.h"
#include "canvas/Draw.h"
#include "toolkit/Caption.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/PaintBox.h"
#include "toolkit/SpeedButton.h"

namespace kolvain {
namespace {

// Exercises the widgets through a real form and checks what lands in its pixel buffer. WidgetTest
// puts a panel over the whole form, with a label and a button on it, and the tests then change
// captions, fonts or mouse state and read sizes and pixels back. Form coordinates come from
// FormRect, and most pixel tests call Show first so that there is a painted picture to read.
// CaptionTest checks the cached text rendering by itself, and the last two tests check how the
// form shares its picture with the window.
class WidgetTest : public ToolkitTest {
protected:
    WidgetTest()
    {
        form.SetClientSize(300, 200);
        panel.SetParent(form);
        panel.SetBounds(0, 0, 300, 200);
        panel.Color = clBlue;
        panel.Font = {"Tahoma", -14, false, clWindowText};
        panel.SetCaption("KOLVAİN");
        label.SetParent(panel);
        label.Font = {"Tahoma", -16, true, clWindowText};
        label.SetBounds(50, 60, 10, 0);
        button.SetParent(panel);
        button.Font = panel.Font;
        button.SetBounds(100, 100, 88, 55);
        button.SetCaption("Başlat");
        button.OnClick = [this] { ++clicks; };
    }

    // Declared before the controls, so it is destroyed after the panel, label and button placed on
    // it.
    TForm form{app};
    TGroupBox panel;
    TLabel label;
    TSpeedButton button;
    int clicks = 0;
};

// One way to make a cached rendering stale. The function edits the test's text, font or wrap width
// in place, and leaves the other two alone.
struct CaptionChange {
    const char* name;
    void (*change)(std::string& text, TFont& font, int& wrapWidth);
};

class CaptionTest : public ToolkitTest, public ::testing::WithParamInterface<CaptionChange> {};

// The cached text after a change is what rendering afresh gives, whatever changed.
TEST_P(CaptionTest, RendersAgainOnceWhatItWasRenderedFromChanges)
{
    std::string text = "Başlat";
    TFont font{"Tahoma", -14, false, clWindowText};
    int wrapWidth = 0;
    TCaption caption;
    caption.SetText(text);
    // Held as a value of its own, because the caption may replace its cached image when it renders
    // again.
    const TextImage before = caption.Image(font, wrapWidth);
    GetParam().change(text, font, wrapWidth);
    // Only the "Text" row passes a different text here. In the other rows the caption has to
    // notice the new font or wrap width when Image is called.
    caption.SetText(text);
    const TextImage expected = RenderText(font, text, wrapWidth);
    const TextImage& after = caption.Image(font, wrapWidth);
    EXPECT_EQ(after.Width, expected.Width);
    EXPECT_EQ(after.Height, expected.Height);
    EXPECT_EQ(after.Alpha, expected.Alpha);
    // Guards the test itself: if a change left the size as it was, a stale image could pass the
    // checks above unnoticed.
    EXPECT_TRUE(after.Width != before.Width || after.Height != before.Height) << "the change shows in the text";
}

INSTANTIATE_TEST_SUITE_P(Changes, CaptionTest,
                         ::testing::Values(
                             CaptionChange{"Text", [](std::string& text, TFont&, int&) { text = "OK"; }},
                             CaptionChange{"Size", [](std::string&, TFont& font, int&) { font.Height = -20; }},
                             CaptionChange{"Wrap", [](std::string&, TFont&, int& wrapWidth) { wrapWidth = 30; }}),
                         [](const ::testing::TestParamInfo<CaptionChange>& change) { return std::string(change.param.name); });

// The button and the group box render lazily, at paint, with the font they have then.
TEST_F(WidgetTest, AFontChangedAfterTheCaptionShowsAtTheNextPaint)
{
    form.Show();
    // Counts the pixels that have exactly the text colour; blended pixels at the edges of letters
    // are left out.
    const auto inkIn = [this](const TControl& control) {
        const TRect r = control.FormRect();
        int ink = 0;
        for (int y = r.Top; y < r.Bottom; ++y) {
            for (int x = r.Left; x < r.Right; ++x) {
                ink += form.Buffer().At(x, y) == ToPixel(clWindowText) ? 1 : 0;
            }
        }
        return ink;
    };
    const int buttonInk = inkIn(button);
    button.Font.Height = -20;
    // The font is changed by writing to its field, so the new height shows only once a paint is
    // asked for.
    button.Repaint();
    EXPECT_GT(inkIn(button), buttonInk);
}

TEST_F(WidgetTest, LabelSizesItselfToItsText)
{
    label.SetCaption("0");
    const int narrow = label.Width();
    label.SetCaption("600");
    // Three digits against one: the width has to follow the text when it grows, and the "5" below
    // shows that it shrinks again too.
    EXPECT_GT(label.Width(), 2 * narrow);
    EXPECT_EQ(label.Left(), 50) << "a left-justified label keeps its left edge";
    EXPECT_GE(label.Height(), 16);
    label.SetCaption("5");
    EXPECT_LT(label.Width(), 2 * narrow);
}

TEST_F(WidgetTest, RightJustifiedLabelKeepsItsRightEdge)
{
    // Set before the caption, so the first sizing already holds the right edge. The fixture's
    // bounds put that edge at 50 + 10 = 60.
    label.Alignment = TAlignment::taRightJustify;
    label.SetCaption("Hız: ");
    EXPECT_EQ(label.Left() + label.Width(), 60);
    label.SetCaption("Level :");
    EXPECT_EQ(label.Left() + label.Width(), 60);
}

TEST_F(WidgetTest, LabelDrawsDarkTextOnItsParentsColour)
{
    label.SetCaption("Puan:");
    form.Show();
    // A reference to the form's buffer, so the check after the caption is cleared reads the
    // repainted picture and not an old one.
    const PixelBuffer& shown = form.Buffer();
    // Taken while the text is there; clearing the caption may resize the label, and the last check
    // needs the old area.
    const TRect r = label.FormRect();
    int ink = 0;
    int background = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            ink += shown.At(x, y) == ToPixel(clBlack) ? 1 : 0;
            background += shown.At(x, y) == ToPixel(clBlue) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20);
    EXPECT_GT(background, ink);
    label.SetCaption("");
    // The row works out to r.Bottom - 4, a point inside the rectangle the old text took up.
    EXPECT_EQ(shown.At(r.Left + 2, r.Top + r.Bottom - r.Top - 4), ToPixel(clBlue)) << "old text erased";
}

TEST_F(WidgetTest, SpeedButtonClicksOnReleaseInsideOnly)
{
    form.Show();
    const TRect r = button.FormRect();
    const int x = (r.Left + r.Right) / 2;
    const int y = (r.Top + r.Bottom) / 2;
    EXPECT_TRUE(form.MouseDown(x, y));
    EXPECT_TRUE(button.Down());
    // The button spans x 100 to 188, so this is x 198: off the button but still on the form. The
    // button must go on following the mouse after the pointer has left it.
    form.MouseMove(r.Right + 10, y);
    EXPECT_FALSE(button.Down()) << "dragged off: drawn up again";
    // Letting go outside gives up the press, so no click is counted.
    form.MouseUp(r.Right + 10, y);
    EXPECT_EQ(clicks, 0);
    form.MouseDown(x, y);
    form.MouseMove(r.Right + 10, y);
    form.MouseMove(x, y);
    EXPECT_TRUE(button.Down()) << "dragged back in";
    form.MouseUp(x, y);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.Down());
}

TEST_F(WidgetTest, PressedButtonLooksSunken)
{
    form.Show();
    const TRect r = button.FormRect();
    const std::uint32_t upCorner = form.Buffer().At(r.Left, r.Top);
    // Five pixels inside the edge, enough to press the button while the corner pixel being
    // compared belongs to its frame.
    form.MouseDown(r.Left + 5, r.Top + 5);
    const std::uint32_t downCorner = form.Buffer().At(r.Left, r.Top);
    EXPECT_EQ(upCorner, ToPixel(clBtnHighlight));
    EXPECT_EQ(downCorner, ToPixel(clBtnShadow));
    form.MouseUp(r.Left + 5, r.Top + 5);
    EXPECT_EQ(form.Buffer().At(r.Left, r.Top), upCorner);
}

TEST_F(WidgetTest, PressingBesideTheButtonTakesNothing)
{
    form.Show();
    // Left of the button, which starts at x 100. The false result says that no control took the
    // press.
    EXPECT_FALSE(form.MouseDown(10, 150));
    form.MouseUp(10, 150);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, ZoomedPaintBoxPaintsSmallAndShowsEveryPixelAsABlock)
{
    TPaintBox box;
    box.SetParent(form);
    // With a zoom of 3, 12 columns give 4 painted ones, and 10 rows give 3 with one row left over,
    // at y 18.
    box.SetBounds(7, 9, 12, 10);
    int paints = 0;
    box.OnPaint = [&] {
        ++paints;
        Canvas& canvas = box.GetCanvas();
        EXPECT_EQ(canvas.Width(), 4);
        EXPECT_EQ(canvas.Height(), 3);
        canvas.BrushColor = clBlack;
        canvas.FillRect({0, 0, 4, 3});
        canvas.BrushColor = clWhite;
        canvas.FillRect({1, 2, 2, 3}); // one pixel: column 1, row 2
    };
    box.SetZoom(3);
    EXPECT_EQ(box.PaintWidth(), 4);
    EXPECT_EQ(box.PaintHeight(), 3);
    form.Show();
    EXPECT_GT(paints, 0);
    for (int y = 9; y < 18; ++y) {
        for (int x = 7; x < 19; ++x) {
            // Painted column 1 and row 2 become x 10 to 12 and y 15 to 17, a block of 3 by 3.
            const bool lit = x >= 7 + 3 && x < 7 + 6 && y >= 9 + 6 && y < 9 + 9;
            EXPECT_EQ(form.Buffer().At(x, y), ToPixel(lit ? clWhite : clBlack)) << x << "," << y;
        }
    }
    // The panel under the box shows through there, since the picture ends at y 17.
    EXPECT_EQ(form.Buffer().At(7, 18), ToPixel(clBlue)) << "the last row is outside the enlarged picture";
}

TEST_F(WidgetTest, APaintBoxEnlargedByAFractionShowsEveryPixelAsEvenlyAsItGoes)
{
    TPaintBox box;
    box.SetParent(form);
    box.SetBounds(7, 9, 12, 10); // 8 x 4 enlarged by 1.5 across and 2.5 down
    box.SetPaintSize(8, 4);
    box.OnPaint = [&] {
        Canvas& canvas = box.GetCanvas();
        ASSERT_EQ(canvas.Width(), 8);
        ASSERT_EQ(canvas.Height(), 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Each painted pixel carries its own position, x + 1 in the third byte and y + 1
                // in the lowest. The 1 keeps position 0 apart from an unpainted zero: x 2, y 3 is
                // 0x030004 and reads back as 2 and 3.
                canvas.BrushColor = static_cast<TColor>(0x010000 * (x + 1) + y + 1);
                canvas.FillRect({x, y, x + 1, y + 1});
            }
        }
    };
    form.Show();
    // Every pixel of the box shows one painted pixel, each of them covering a
    // block of 1 or 2 columns and 2 or 3 rows: none is lost, none grows more.
    int columns[8] = {};
    int rows[4] = {};
    for (int y = 9; y < 19; ++y) {
        for (int x = 7; x < 19; ++x) {
            const std::uint32_t pixel = form.Buffer().At(x, y);
            const TColor colour = FromPixel(pixel);
            const int px = static_cast<int>(colour >> 16 & 0xFF) - 1;
            const int py = static_cast<int>(colour & 0xFF) - 1;
            ASSERT_TRUE(px >= 0 && px < 8 && py >= 0 && py < 4) << "not painted: " << x << "," << y;
            // Columns are counted along the top row only, and rows along the left column only, so
            // the totals are widths and heights and not areas.
            columns[px] += y == 9 ? 1 : 0;
            rows[py] += x == 7 ? 1 : 0;
        }
    }
    // The widths add up to 12 over 8 columns, so four of them are 2 and four are 1. In the same
    // way the heights add up to 10: two of 3 and two of 2.
    for (const int width : columns)
        EXPECT_TRUE(width == 1 || width == 2) << width;
    for (const int height : rows)
        EXPECT_TRUE(height == 2 || height == 3) << height;
}

TEST_F(WidgetTest, TheFormComposesInTheWindowsOwnMemoryAndFollowsItWhenItMoves)
{
    form.Show();
    const fake::WindowState* window = fake::Window(form.WindowId());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(form.Buffer().Data(), window->Picture.Data()) << "no picture of its own beside the window's";
    // The picture as it was before the move, to compare with once the form has drawn it again.
    const PixelBuffer composed = form.Buffer();

    fake::MovePixels(form.WindowId());
    EXPECT_EQ(window->Picture.At(1, 100), 0u) << "what the window showed is lost with the move";
    label.SetCaption("Puan:"); // a small change: the whole picture must come back
    EXPECT_EQ(form.Buffer().Data(), window->Picture.Data());
    // Both points lie outside the label, at the left edge and in the last corner of the 300 by 200
    // form, so repainting the label alone would leave them lost.
    EXPECT_EQ(window->Picture.At(1, 100), composed.At(1, 100));
    EXPECT_EQ(window->Picture.At(299, 199), composed.At(299, 199));
}

TEST_F(WidgetTest, AWindowWithoutMemoryToLendGetsACopyOfThePicture)
{
    form.Show();
    const fake::WindowState* window = fake::Window(form.WindowId());
    ASSERT_NE(window, nullptr);
    fake::StopLending(form.WindowId());
    label.SetCaption("Puan:");
    EXPECT_NE(form.Buffer().Data(), window->Picture.Data());
    // Read after the caption is set, because the label has sized itself to the new text; this is
    // the area that had to be copied to the window.
    const TRect r = label.FormRect();
    for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
            ASSERT_EQ(window->Picture.At(x, y), form.Buffer().At(x, y)) << x << "," << y;
        }
    }
}

} // namespace
} // namespace kolvain
