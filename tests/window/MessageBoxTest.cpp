// The message box: the full-stop rule, the keys and the button that answer it, its icon.
#include <gtest/gtest.h>

#include "WindowTest.h"
#include "toolkit/Keys.h"
#include "toolkit/MessageBox.h"

namespace kolvain {
namespace {

// Covers the rule for ending an exception text with a full stop, and the message box as an object
// fed directly with keys and mouse positions. The boxes are built in the tests and need no running
// loop: a call such as KeyDown is followed at once by a look at Closed or at the image. Appearance
// is checked through pixel counts and sizes.
struct FullStop {
    const char* message;
    const char* shown;
};

class FullStopTest : public ::testing::TestWithParam<FullStop> {};

TEST_P(FullStopTest, AddsAFullStopAfterCharactersSortingAfterIt)
{
    EXPECT_EQ(ExceptionText(GetParam().message), GetParam().shown);
}

// A stop is added when the last character sorts after '.', which is 0x2E: '/' is 0x2F and gets
// one, '-' is 0x2D and does not. The last letter of "Çıkış" lies outside ASCII and must count as
// higher, so signed bytes would give the wrong answer. An empty text has no last character and
// stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, FullStopTest,
                         ::testing::Values(FullStop{"No MCI device open", "No MCI device open."},
                                           FullStop{"done.", "done."}, FullStop{"what!", "what!"},
                                           FullStop{"(x)", "(x)"}, FullStop{"a-", "a-"}, FullStop{"a/", "a/."},
                                           FullStop{"9", "9."}, FullStop{"Çıkış", "Çıkış."}, FullStop{"", ""}));

using MessageBoxTest = WindowTest;

// Counts exact matches only; a pixel blended with its neighbours at an edge is not included.
int CountPixels(const PixelBuffer& image, TColor color)
{
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            count += image.At(x, y) == ToPixel(color) ? 1 : 0;
        }
    }
    return count;
}

TEST_F(MessageBoxTest, EnterSpaceAndEscapeAnswerItOtherKeysDoNot)
{
    for (int key : {VK_RETURN, VK_SPACE, VK_ESCAPE}) {
        // A new box for each key, because one that has been answered stays closed and would hide a
        // key that does nothing.
        TMessageBox box("Oyun Bitti!", "Kolvain", TMsgIcon::None, 120, true);
        box.KeyDown(0x25);
        box.KeyDown('A');
        EXPECT_FALSE(box.Closed());
        box.KeyDown(key);
        EXPECT_TRUE(box.Closed()) << key;
    }
}

TEST_F(MessageBoxTest, OkAnswersOnReleaseInsideTheButtonOnly)
{
    TMessageBox box("Oyun Bitti!", "Kolvain", TMsgIcon::None, 120, true);
    const TRect ok = box.OkButton();
    const int x = (ok.Left + ok.Right) / 2;
    const int y = (ok.Top + ok.Bottom) / 2;
    // A pixel near the button's top edge, taken before the press, serves as the reference for the
    // raised look.
    const std::uint32_t raised = box.Image().At(x - 2, ok.Top + 3);
    box.MouseDown(x, y);
    EXPECT_NE(box.Image().At(x - 2, ok.Top + 3), raised) << "pressed look while held";
    box.MouseMove(ok.Right + 5, y);
    box.MouseUp(ok.Right + 5, y);
    EXPECT_FALSE(box.Closed()) << "released outside";
    // The same box is used on purpose. If the release outside had left the button marked as
    // pressed, the release over it here would close the box.
    box.MouseDown(1, 1);
    box.MouseUp(x, y);
    EXPECT_FALSE(box.Closed()) << "pressed outside the button";
    box.MouseDown(x, y);
    box.MouseUp(x, y);
    EXPECT_TRUE(box.Closed());
}

TEST_F(MessageBoxTest, OnlyTheErrorBoxHasTheRedIcon)
{
    const TColor red = 0x2311E8;
    const TMessageBox plain("Oyun Bitti!", "Kolvain", TMsgIcon::None, 120, true);
    const TMessageBox error("Oyun Bitti!", "Kolvain", TMsgIcon::Error, 120, true);
    EXPECT_EQ(CountPixels(plain.Image(), red), 0);
    // The plain box must have no such pixel at all, while the error box needs more than 400, so a
    // few stray dots do not pass for an icon.
    EXPECT_GT(CountPixels(error.Image(), red), 400);
}

TEST_F(MessageBoxTest, GrowsWithItsTextAndScale)
{
    const TMessageBox shorter("Oyun Bitti!", "Kolvain", TMsgIcon::None, 120, true);
    const TMessageBox longer("Oyun Bitti! Oyun Bitti! Oyun Bitti!", "Kolvain", TMsgIcon::None, 120, true);
    // Differs from the first box only in its scale, 192 against 120, and has to grow in both
    // directions. The longer text is required to widen the box, and nothing is asked of its
    // height.
    const TMessageBox larger("Oyun Bitti!", "Kolvain", TMsgIcon::None, 192, true);
    EXPECT_GT(longer.Image().Width(), shorter.Image().Width());
    EXPECT_GT(larger.Image().Width(), shorter.Image().Width());
    EXPECT_GT(larger.Image().Height(), shorter.Image().Height());
}

} // namespace
} // namespace kolvain
