// The message box: the full-stop rule, the keys and the button that answer it, its icon.
#include <gtest/gtest.h>

#include "ToolkitTest.h"
#include "canvas/Draw.h"
#include "input/VirtualKeys.h"
#include "toolkit/MessageBox.h"

namespace kolvain {
namespace {

struct FullStop {
    const char* message;
    const char* shown;
};

class FullStopTest : public ::testing::TestWithParam<FullStop> {};

TEST_P(FullStopTest, AddsAFullStopAfterCharactersSortingAfterIt)
{
    EXPECT_EQ(ExceptionText(GetParam().message), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, FullStopTest,
                         ::testing::Values(FullStop{"No MCI device open", "No MCI device open."},
                                           FullStop{"done.", "done."}, FullStop{"what!", "what!"},
                                           FullStop{"(x)", "(x)"}, FullStop{"a-", "a-"}, FullStop{"a/", "a/."},
                                           FullStop{"9", "9."}, FullStop{"Çıkış", "Çıkış."}, FullStop{"", ""}));

using MessageBoxTest = ToolkitTest;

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
        TMessageBox box(app, "Oyun Bitti!", "Kolvain", TMsgIcon::None);
        box.KeyDown(VK_LEFT);
        box.KeyDown('A');
        EXPECT_FALSE(box.Closed());
        box.KeyDown(key);
        EXPECT_TRUE(box.Closed()) << key;
    }
}

TEST_F(MessageBoxTest, OkAnswersOnReleaseInsideTheButtonOnly)
{
    TMessageBox box(app, "Oyun Bitti!", "Kolvain", TMsgIcon::None);
    box.Show();
    const TRect ok = box.OkButton.FormRect();
    const int x = (ok.Left + ok.Right) / 2;
    const int y = (ok.Top + ok.Bottom) / 2;
    const std::uint32_t raised = box.Buffer().At(x, ok.Top);
    box.MouseDown(x, y);
    EXPECT_NE(box.Buffer().At(x, ok.Top), raised) << "pressed look while held";
    box.MouseMove(ok.Right + 5, y);
    box.MouseUp(ok.Right + 5, y);
    EXPECT_FALSE(box.Closed()) << "released outside";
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
    TMessageBox plain(app, "Oyun Bitti!", "Kolvain", TMsgIcon::None);
    TMessageBox error(app, "Oyun Bitti!", "Kolvain", TMsgIcon::Error);
    plain.Show();
    error.Show();
    EXPECT_EQ(CountPixels(plain.Buffer(), red), 0);
    EXPECT_GT(CountPixels(error.Buffer(), red), 400);
    EXPECT_GT(CountPixels(error.Buffer(), clWhite), 30) << "the cross";
}

TEST_F(MessageBoxTest, GrowsWithItsTextAndScaleAndTheTitleIsTheCaption)
{
    const TMessageBox shorter(app, "Oyun Bitti!", "Kolvain", TMsgIcon::None, 120);
    const TMessageBox longer(app, "Oyun Bitti! Oyun Bitti! Oyun Bitti!", "Kolvain", TMsgIcon::None, 120);
    const TMessageBox larger(app, "Oyun Bitti!", "Kolvain", TMsgIcon::None, 192);
    EXPECT_GT(longer.ClientWidth(), shorter.ClientWidth());
    EXPECT_GT(larger.ClientWidth(), shorter.ClientWidth());
    EXPECT_GT(larger.ClientHeight(), shorter.ClientHeight());
    EXPECT_EQ(shorter.Caption, "Kolvain");
    EXPECT_EQ(shorter.Text(), "Oyun Bitti!");
}

} // namespace
} // namespace kolvain
