// The main form fitted to its window's room: the step chosen for the display's scale, the room
// and the pointer, each step measured by laying the form out; and the form shown anew at it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScaledForm.h"
#include "ToolkitTest.h"

namespace kolvain {
namespace {

using Type = platform::Event::Type;

class FitTest : public ToolkitTest {
protected:
    TApplication::ClientSize SizeAt(int quarters) { return ScaledFormSizeAt(app, quarters); }

    platform::Room RoomAround(int quarters, int dw, int dh, bool whole = false)
    {
        const TApplication::ClientSize size = SizeAt(quarters);
        return {size.Width + dw, size.Height + dh, whole};
    }

    void Push(Type type, int pixelsPerInch = 0)
    {
        platform::Event event;
        event.type = type;
        event.window = form.WindowId();
        event.pixelsPerInch = pixelsPerInch;
        fake::Push(event);
        app.HandleMessage();
    }

    // The form is laid out at the step, as one made there is, and its window shows it whole.
    void ExpectAt(int quarters)
    {
        const TApplication::FormScale scale = TApplication::ScaleOfQuarters(quarters);
        EXPECT_EQ(form.PixelsPerInch(), scale.PixelsPerInch);
        EXPECT_EQ(form.Zoom(), scale.Zoom);
        ScaledForm made(app);
        made.ChangeQuarters(quarters);
        EXPECT_EQ(form.Rects(), made.Rects());
        if (form.Visible()) {
            const fake::WindowState* window = fake::Window(form.WindowId());
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->Picture.Width(), form.ClientWidth());
            EXPECT_EQ(window->Picture.Height(), form.ClientHeight());
        }
        EXPECT_EQ(app.PixelsPerInch(), scale.PixelsPerInch) << "boxes open at the main form's scale";
        EXPECT_EQ(app.Zoom(), scale.Zoom);
    }

    ScaledForm& form = app.CreateForm<ScaledForm>();
};

// A room given as a step's size, widened or narrowed by a few pixels; or none (0 x 0).
struct Case {
    const char* name;
    int pixelsPerInch;
    int roomStep; // 0: no room told
    int dw;
    int dh;
    bool finger;
    bool whole; // the room is the whole screen's
    int chosen;
};

class FitTableTest : public FitTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FitTableTest, ChoosesTheStep)
{
    const Case& c = GetParam();
    form.Show();
    fake::SetRoom(c.roomStep == 0 ? platform::Room{} : RoomAround(c.roomStep, c.dw, c.dh, c.whole));
    fake::SetFinger(c.finger);
    Push(Type::ScaleChanged, c.pixelsPerInch);
    ExpectAt(c.chosen);
    EXPECT_EQ(fake::RoomAsked().PixelsPerInch, c.pixelsPerInch) << "the room asked for at the display's scale";
    EXPECT_EQ(fake::RoomAsked().Window, form.WindowId());
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, FitTableTest,
    ::testing::Values(
        // On a desktop: the display's own step wherever it fits, never a larger one.
        Case{"NoRoomToldKeepsTheDisplaysStep", 144, 0, 0, 0, false, false, 6},
        Case{"ExactlyTheDisplaysStep", 144, 6, 0, 0, false, false, 6},
        Case{"ARoomLargerThanTheWindow", 144, 16, 500, 500, false, false, 6},
        Case{"OnePixelTooShort", 144, 6, 0, -1, false, false, 5},
        Case{"OnePixelTooNarrow", 144, 6, -1, 0, false, false, 5},
        Case{"TwoStepsDown", 168, 5, 10, 3, false, false, 5},
        Case{"AWholeFactorTooLarge", 192, 7, 0, 0, false, false, 7},
        Case{"BelowTheSmallestStaysThere", 144, 4, -1, -1, false, false, 4},
        Case{"TheUsualSizeOnAFineScreen", 240, 4, 0, 0, false, false, 4},
        Case{"ADensityTakenToItsNearestStep", 101, 16, 0, 0, false, false, 4},
        // Under a finger, or in the whole screen: the largest step that fits, above the display's too.
        Case{"FingerTakesTheLargestThatFits", 96, 9, 0, 0, true, false, 9},
        Case{"FingerOnePixelShort", 96, 9, 5, -1, true, false, 8},
        Case{"FingerOnAFineScreen", 288, 7, 2, 2, true, false, 7},
        Case{"FingerUpToTheLargest", 96, 16, 900, 900, true, false, 16},
        Case{"FingerBelowTheSmallest", 96, 4, 0, -1, true, false, 4},
        Case{"FingerWithNoRoomToldKeepsTheDisplaysStep", 192, 0, 0, 0, true, false, 8},
        Case{"WholeScreenFillsAsAFingerDoes", 96, 10, 1, 1, false, true, 10},
        Case{"WholeScreenAtTheDisplaysStep", 144, 6, 0, 0, false, true, 6}),
    [](const ::testing::TestParamInfo<Case>& e) { return std::string(e.param.name); });

// The form an application makes first, before the fixture's: fitted as it is made.
class FirstFormTest : public ToolkitTest {
protected:
    struct FirstForm : ScaledForm {
        explicit FirstForm(TApplication& application) : ScaledForm(application)
        {
            OnCreate = [this] { ScaleInOnCreate = Application().PixelsPerInch(); };
        }
        int ScaleInOnCreate = 0;
    };

    TApplication::ClientSize SizeAt(int quarters) { return ScaledFormSizeAt(app, quarters); }
};

TEST_F(FirstFormTest, IsFittedAsItIsMadeSoItsBoxesOpenAtItsScaleAndAgainWithItsWindow)
{
    const TApplication::ClientSize small = SizeAt(4);
    fake::SetRoom({small.Width + 30, small.Height + 30});
    fake::SetFinger(true);
    FirstForm& first = app.CreateForm<FirstForm>();
    EXPECT_EQ(fake::RoomAsked().Window, 0U) << "asked before the window is made";
    EXPECT_EQ(first.PixelsPerInch(), TApplication::ScaleOfQuarters(4).PixelsPerInch);
    EXPECT_EQ(first.ClientWidth(), small.Width);
    EXPECT_EQ(first.ScaleInOnCreate, first.PixelsPerInch()) << "OnCreate ran at the fitted scale";

    // The room grows before the window shows: it opens at the new step, asked with the window made.
    const TApplication::ClientSize larger = SizeAt(6);
    fake::SetRoom({larger.Width, larger.Height});
    first.Show();
    EXPECT_EQ(fake::RoomAsked().Window, first.WindowId());
    EXPECT_EQ(first.ClientWidth(), larger.Width);
    EXPECT_EQ(first.ClientHeight(), larger.Height);
    const fake::WindowState* window = fake::Window(first.WindowId());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Picture.Width(), larger.Width);
    EXPECT_EQ(window->Presented, (std::vector<TRect>{{0, 0, larger.Width, larger.Height}}))
        << "shown once, whole, at the size it fits";
}

TEST_F(FitTest, ARoomThatChangesFollowsItDownAndUpAgain)
{
    form.Show();
    Push(Type::ScaleChanged, 144);
    ExpectAt(6);
    fake::SetRoom(RoomAround(5, 40, 8));
    Push(Type::RoomChanged);
    ExpectAt(5);
    EXPECT_EQ(fake::Window(form.WindowId())->Presented.back(), (TRect{0, 0, form.ClientWidth(), form.ClientHeight()}))
        << "all of it on screen again";
    fake::SetRoom(RoomAround(16, 0, 0));
    Push(Type::RoomChanged);
    ExpectAt(6);
}

TEST_F(FitTest, ARoomChangedThatLeavesTheStepShowsNothingAnew)
{
    form.Show();
    fake::SetFinger(true);
    fake::SetRoom(RoomAround(7, 3, 3));
    Push(Type::RoomChanged);
    ExpectAt(7);
    const std::uint32_t id = form.WindowId();
    const PixelBuffer before = fake::Window(id)->Picture;
    const int presents = fake::Window(id)->Presents;
    const std::vector<TRect> rects = form.Rects();
    fake::SetRoom(RoomAround(7, 9, 1)); // another room, the same step: larger ones measured, then left
    Push(Type::RoomChanged);
    EXPECT_EQ(form.Rects(), rects);
    EXPECT_EQ(fake::Window(id)->Presents, presents);
    EXPECT_TRUE(SamePixels(fake::Window(id)->Picture, before));
}

TEST_F(FitTest, ABoxIsAtTheMainFormsScaleOnItsDisplayAndAtItsOwnDisplaysElsewhere)
{
    form.Show();
    fake::SetRoom(RoomAround(5, 0, 0));
    Push(Type::ScaleChanged, 144);
    ExpectAt(5);
    TMessageBox box(app, "Oyun Bitti!", "Kolvain", TMsgIcon::None);
    EXPECT_EQ(box.PixelsPerInch(), form.PixelsPerInch()) << "opened at the main form's scale";
    box.ChangeScale(192);
    EXPECT_EQ(box.Zoom(), 2) << "on another display, the room is the main window's alone";
    EXPECT_EQ(box.PixelsPerInch(), TApplication::UsualPixelsPerInch);
    box.ChangeScale(144);
    EXPECT_EQ(box.PixelsPerInch(), form.PixelsPerInch()) << "back on the main form's display, at its scale";
    EXPECT_EQ(box.Zoom(), form.Zoom());
}

} // namespace
} // namespace kolvain
