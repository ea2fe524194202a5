// A window moved to a display of another scale: the form laid out anew, as if made there.
#include <gtest/gtest.h>

#include <vector>

#include "ScaledForm.h"
#include "ToolkitTest.h"

namespace kolvain {
namespace {

class ScaleChangeTest : public ToolkitTest {
protected:
    ScaleChangeTest()
    {
        form.Show();
        form.Value.SetCaption("120"); // what the game put there since
    }

    // Takes the system's figure, not the form's: 144 here gives a form at 180. The window is a
    // parameter so that a test can name one that isn't the form's.
    void PushScale(std::uint32_t window, int pixelsPerInch)
    {
        platform::Event event;
        event.type = platform::Event::Type::ScaleChanged;
        event.window = window;
        event.pixelsPerInch = pixelsPerInch;
        fake::Push(event);
        app.HandleMessage();
    }

    // The form as one made at the application's scale now shows it, with the same value.
    void ExpectAsIfMadeNow()
    {
        ScaledForm fresh(app);
        fresh.Value.SetCaption("120");
        fresh.Show();
        EXPECT_EQ(form.PixelsPerInch(), fresh.PixelsPerInch());
        EXPECT_EQ(form.Zoom(), fresh.Zoom());
        EXPECT_EQ(form.Rects(), fresh.Rects());
        EXPECT_EQ(form.Font.Height, fresh.Font.Height);
        const fake::WindowState* window = fake::Window(form.WindowId());
        const fake::WindowState* made = fake::Window(fresh.WindowId());
        // A failed ASSERT leaves this helper only, not the calling test; it still keeps the null
        // pointers below from being used.
        ASSERT_NE(window, nullptr);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(window->Picture.Width(), form.ClientWidth()) << "the window took the new size";
        ASSERT_EQ(window->Picture.Height(), form.ClientHeight());
        EXPECT_TRUE(SamePixels(window->Picture, made->Picture)) << "the picture on screen is a fresh form's";
        ASSERT_FALSE(window->Presented.empty());
        EXPECT_EQ(window->Presented.back(), (TRect{0, 0, form.ClientWidth(), form.ClientHeight()}))
            << "all of it went on screen again";
    }

    // Initialised after the ToolkitTest base has set up the application and before the constructor
    // body shows the form.
    ScaledForm& form = app.CreateForm<ScaledForm>();
};

TEST_F(ScaleChangeTest, LaysTheFormOutAsIfMadeAtTheNewScaleAndBackAgain)
{
    ASSERT_EQ(form.ClientWidth(), 250) << "made at 1.25x on an unscaled desktop";
    // 144 / 96 = 1.5, times the form's own 1.25 gives 1.875: 96 becomes 180, 200 becomes 375, and
    // 130 becomes 243.75, rounded to 244.
    PushScale(form.WindowId(), 144);
    EXPECT_EQ(form.PixelsPerInch(), 180);
    EXPECT_EQ(form.ClientWidth(), 375);
    EXPECT_EQ(form.ClientHeight(), 244);
    EXPECT_EQ(form.Value.Caption(), "120") << "the value stays what it was";
    ExpectAsIfMadeNow();

    PushScale(form.WindowId(), 96);
    EXPECT_EQ(form.ClientWidth(), 250);
    ExpectAsIfMadeNow();

    // Twice 96 makes the factor 2.5, so the width is 500, exactly twice the usual 250; hence the
    // zoom of 2.
    PushScale(form.WindowId(), 192);
    EXPECT_EQ(form.Zoom(), 2) << "a whole factor zooms the usual layout";
    EXPECT_EQ(form.ClientWidth(), 500);
    ExpectAsIfMadeNow();
}

TEST_F(ScaleChangeTest, TheButtonTakesClicksAtItsNewPlace)
{
    PushScale(form.WindowId(), 144);
    const TRect r = form.Button.FormRect();
    PushClick(form, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // A click is a press and then a release, and the button counts it on the release, so two
    // messages are handled before the check.
    app.HandleMessage();
    app.HandleMessage();
    EXPECT_EQ(form.Clicks, 1);
}

struct Unchanging {
    const char* name;
    bool otherWindow;
    int pixelsPerInch;
};

class UnchangingScaleTest : public ScaleChangeTest, public ::testing::WithParamInterface<Unchanging> {};

TEST_P(UnchangingScaleTest, ChangesNothing)
{
    const std::uint32_t id = form.WindowId();
    const PixelBuffer before = fake::Window(id)->Picture;
    const std::vector<TRect> rects = form.Rects();
    const int presents = fake::Window(id)->Presents;
    PushScale(GetParam().otherWindow ? id + 100 : id, GetParam().pixelsPerInch);
    EXPECT_EQ(form.PixelsPerInch(), 120);
    EXPECT_EQ(app.PixelsPerInch(), 120);
    EXPECT_EQ(form.Rects(), rects);
    // The count catches a repaint that happens to give the same pixels, which the comparison below
    // would miss.
    EXPECT_EQ(fake::Window(id)->Presents, presents) << "nothing was shown again";
    EXPECT_TRUE(SamePixels(fake::Window(id)->Picture, before));
}

// 144 would give 180 if it were taken from the wrong window. 101 is about 1.05 times 96, too small
// a step to leave the current scale, and 0 must not be used as a scale at all.
INSTANTIATE_TEST_SUITE_P(Events, UnchangingScaleTest,
                         ::testing::Values(Unchanging{"AnotherWindow", true, 144}, Unchanging{"SameScale", false, 96},
                                           Unchanging{"SameQuarter", false, 101},
                                           Unchanging{"NothingTells", false, 0}),
                         [](const ::testing::TestParamInfo<Unchanging>& e) { return std::string(e.param.name); });

// A box that is up when the windows move goes on answering, and is laid out anew
// as one raised there would be.
TEST_F(ScaleChangeTest, ABoxUpMovesWithTheWindowAndStillAnswers)
{
    std::vector<TRect> boxRects;
    std::vector<TRect> freshRects;
    bool moved = false;
    BoxAnswerer answerer = KeyAnswerer(app, 20);
    answerer.WhileUp = [&](TMessageBox& box) {
        // WhileUp may run many times before the box is answered; the flag lets the move happen
        // once.
        if (!moved) {
            moved = true;
            PushScale(form.WindowId(), 144);
            PushScale(box.WindowId(), 144);
            // Built after both events, so it takes the new scale, and from the box's own text,
            // caption and icon, so that only the way it got there differs.
            TMessageBox fresh(app, box.Text(), box.Caption, box.Icon());
            boxRects = {box.FormRect(), box.Message.FormRect(), box.OkButton.FormRect(), box.IconBox.FormRect()};
            freshRects = {fresh.FormRect(), fresh.Message.FormRect(), fresh.OkButton.FormRect(),
                          fresh.IconBox.FormRect()};
            const fake::WindowState* window = fake::Window(box.WindowId());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->Picture.Width(), box.ClientWidth());
            EXPECT_EQ(window->Picture.Height(), box.ClientHeight());
        }
    };
    app.MessageBox("Oyun Bitti!", "Kolvain", TMsgIcon::Error);
    // Without this, a callback that never ran would leave both lists empty, and they would compare
    // equal.
    EXPECT_TRUE(moved);
    ASSERT_EQ(answerer.Boxes.size(), 1U) << "the box was answered";
    EXPECT_EQ(boxRects, freshRects);
    EXPECT_EQ(form.PixelsPerInch(), 180);
}

} // namespace
} // namespace kolvain
