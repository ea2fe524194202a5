// The message loop: timers, exceptions shown from handlers, modal boxes, closing, waiting.
#include <chrono>
#include <stdexcept>
#include <thread>

#include <cstring>

#include "ToolkitTest.h"
#include "base/Exception.h"
#include "toolkit/SpeedButton.h"

namespace kolvain {
namespace {

using LoopTest = InputFormTest<ToolkitTest>;

// A timer every 10 ms whose first tick fails, which raises the error box; it counts its
// ticks, and those while a box is up.
struct FailingTimer {
    explicit FailingTimer(TApplication& app) : Timer(app.Timers())
    {
        Timer.SetInterval(10);
        Timer.SetOnTimer([this, &app] {
            ++Ticks;
            if (app.ActiveBox() != nullptr) {
                ++TicksWhileUp;
            } else if (Ticks == 1) {
                throw Exception("No MCI device open");
            }
        });
    }
    TTimer Timer;
    int Ticks = 0;
    int TicksWhileUp = 0;
};

TEST_F(LoopTest, ExceptionFromATimerIsShownAndTheTimerGoesOnBehindTheBox)
{
    form.Show();
    FailingTimer failing(app);
    BoxAnswerer answerer = KeyAnswerer(app, 200);
    ASSERT_TRUE(RunUntil([&] { return failing.Ticks > 1 && app.ActiveBox() == nullptr; }));
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_EQ(answerer.Boxes[0].Text, "No MCI device open.");
    EXPECT_EQ(answerer.Boxes[0].Caption, "kolvain") << "the executable's name without extension";
    EXPECT_EQ(answerer.Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_GE(failing.TicksWhileUp, 10) << "about 20 ticks in the 200 ms the box was up";
    EXPECT_TRUE(failing.Timer.Running());
}

TEST_F(LoopTest, OtherExceptionsAreShownToo)
{
    form.Show();
    form.OnKeyDown = [](int) { throw std::out_of_range("index 7"); };
    BoxAnswerer answerer = KeyAnswerer(app);
    PushKey(VK_LEFT);
    ASSERT_TRUE(RunUntil([&] { return !answerer.Boxes.empty() && app.ActiveBox() == nullptr; }));
    EXPECT_EQ(answerer.Boxes[0].Text, "index 7.");
}

TEST_F(LoopTest, KeysReachTheFormWhateverWasClickedLast)
{
    form.Show();
    PushClick(form, 30, 30);
    PushKey(VK_LEFT);
    PushKey(VK_LEFT);
    PushKey(VK_UP);
    ASSERT_TRUE(RunUntil([&] { return keys.size() == 3; }));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keys, (std::vector<int>{VK_LEFT, VK_LEFT, VK_UP}));
}

TEST_F(LoopTest, WhileABoxIsUpTheFormGetsNoInputButTimersRun)
{
    form.Show();
    int ticks = 0;
    TTimer stars(app.Timers());
    stars.SetInterval(50);
    stars.SetOnTimer([&] { ++ticks; });
    BoxAnswerer answerer = KeyAnswerer(app, 300, VK_ESCAPE);
    bool pushed = false;
    answerer.WhileUp = [&](TMessageBox&) {
        if (!pushed) {
            pushed = true;
            PushKey(VK_LEFT);
            PushClick(form, 30, 30);
        }
    };
    app.MessageBox("Oyun Bitti!", "Kolvain", TMsgIcon::None);
    EXPECT_TRUE(pushed);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(clicks, 0);
    EXPECT_GE(ticks, 4) << "stars go on behind the box";
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_EQ(answerer.Boxes[0].Icon, TMsgIcon::None);
    EXPECT_TRUE(answerer.Boxes[0].FormVisible) << "shown over the form";
}

TEST_F(LoopTest, TheBoxIsAWindowOfItsOwnOverTheFormWhichItLeavesAsItWas)
{
    form.Show();
    const PixelBuffer before = form.Buffer();
    bool checked = false;
    BoxAnswerer answerer = KeyAnswerer(app, 20);
    answerer.WhileUp = [&](TMessageBox& box) {
        checked = true;
        EXPECT_TRUE(box.Visible());
        EXPECT_NE(box.WindowId(), form.WindowId());
        EXPECT_EQ(box.PopupParent, &form);
        EXPECT_EQ(app.FormOfWindow(box.WindowId()), &box);
        EXPECT_EQ(std::memcmp(form.Buffer().Data(), before.Data(), sizeof(std::uint32_t) * before.Width() * before.Height()), 0)
            << "the final board stays in sight";
    };
    app.MessageBox("Oyun Bitti!", "Kolvain", TMsgIcon::None);
    EXPECT_TRUE(checked);
    EXPECT_EQ(app.FormOfWindow(form.WindowId()), &form);
}

TEST_F(LoopTest, TheBoxAnswersItsOwnButtonAndCloseButton)
{
    form.Show();
    for (const bool byClose : {false, true}) {
        int polls = 0;
        TTimer poll(app.Timers());
        poll.SetInterval(5);
        poll.SetOnTimer([&] {
            TMessageBox* box = app.ActiveBox();
            if (box == nullptr || ++polls != 3) {
                return;
            }
            if (byClose) {
                fake::PushClose(box->WindowId());
            } else {
                const TRect ok = box->OkButton.FormRect();
                PushClick(*box, (ok.Left + ok.Right) / 2, (ok.Top + ok.Bottom) / 2);
            }
        });
        app.MessageBox("Oyun Bitti!", "Kolvain", TMsgIcon::None);
        EXPECT_GE(polls, 3);
        EXPECT_FALSE(app.Terminated()) << (byClose ? "close button" : "OK");
    }
}

TEST_F(LoopTest, TheMainWindowsCloseButtonUnderABoxEndsTheProgramAsExitDoes)
{
    form.Show();
    int pushed = 0;
    TTimer close(app.Timers());
    close.SetInterval(10);
    close.SetOnTimer([&] {
        if (app.ActiveBox() != nullptr && pushed++ == 0) {
            fake::PushClose(form.WindowId());
        }
    });
    // A close that went unheard would leave the box up until this answer.
    BoxAnswerer answerer = KeyAnswerer(app, 500);
    app.MessageBox("Oyun Bitti!", "Kolvain", TMsgIcon::None);
    EXPECT_GE(pushed, 1);
    EXPECT_TRUE(app.Terminated()) << "the box ends with the program";
    EXPECT_EQ(app.ActiveBox(), nullptr);
    ASSERT_EQ(answerer.Boxes.size(), 1u);
}

TEST_F(LoopTest, TheBoxGoesAndComesWithTheMainWindow)
{
    form.Show();
    bool checked = false;
    BoxAnswerer answerer = KeyAnswerer(app, 100);
    answerer.WhileUp = [&](TMessageBox& box) {
        if (checked) {
            return;
        }
        checked = true;
        // Minimised alone, from outside: the main window follows it.
        fake::Push({platform::Event::Type::Hidden, box.WindowId()});
        app.HandleMessage();
        EXPECT_TRUE(fake::Window(form.WindowId())->Minimized);
        EXPECT_EQ(fake::Window(box.WindowId())->Restores, 0);
        fake::Push({platform::Event::Type::Hidden, form.WindowId()});
        app.HandleMessage();
        // The main window back: the box with it.
        fake::Push({platform::Event::Type::Shown, form.WindowId()});
        app.HandleMessage();
        EXPECT_EQ(fake::Window(box.WindowId())->Restores, 1);
    };
    app.MessageBox("Oyun Bitti!", "Kolvain", TMsgIcon::None);
    EXPECT_TRUE(checked);
}

TEST_F(LoopTest, ClosingTheWindowClosesTheMainForm)
{
    form.Show();
    fake::PushClose(form.WindowId());
    EXPECT_TRUE(RunUntil([&] { return app.Terminated(); }));
}

TEST_F(LoopTest, AMainWindowDestroyedFromOutsideEndsTheProgramEvenUnderABox)
{
    form.Show();
    TTimer destroy(app.Timers());
    destroy.SetInterval(10);
    destroy.SetOnTimer([&] {
        if (app.ActiveBox() != nullptr) {
            fake::Push({platform::Event::Type::Destroyed, form.WindowId()});
        }
    });
    app.MessageBox("Oyun Bitti!", "Kolvain", TMsgIcon::None);
    EXPECT_TRUE(app.Terminated()) << "the box ends with the program";
}

// A window system that runs a loop of its own (Windows, while a title bar is dragged) keeps
// the game going through the idle handler: the timers due fire there, and what they paint
// goes on screen; the handler says when the next one is due.
TEST_F(LoopTest, TheIdleHandlerFiresTheTimersDueAndWhatTheyPaintIsPresented)
{
    form.Show();
    int ticks = 0;
    TTimer timer(app.Timers());
    timer.SetInterval(40);
    timer.SetOnTimer([&] {
        ++ticks;
        button.Repaint();
    });
    const std::optional<Millis> early = fake::RunIdle();
    EXPECT_EQ(ticks, 0) << "nothing due yet";
    ASSERT_TRUE(early.has_value());
    EXPECT_LE(*early, 40u);
    fake::ClearPresented(form.WindowId());
    std::this_thread::sleep_for(std::chrono::milliseconds(*early + 5));
    const std::optional<Millis> next = fake::RunIdle();
    EXPECT_EQ(ticks, 1);
    const TRect place{10, 10, 90, 50}; // the button's
    EXPECT_EQ(fake::Window(form.WindowId())->Presented, (std::vector<TRect>{place}));
    ASSERT_TRUE(next.has_value());
    EXPECT_GT(*next, 0u) << "the tick was taken, the next is a period away";
    EXPECT_LE(*next, 40u);
    timer.SetEnabled(false);
    EXPECT_FALSE(fake::RunIdle().has_value()) << "no timer runs";
}

// A box raised by a timer inside the idle handler runs its own loop there, with the
// timers going on, and the handler returns once it is answered.
TEST_F(LoopTest, ABoxRaisedFromATimerInTheIdleHandlerIsAnsweredBeforeItReturns)
{
    form.Show();
    FailingTimer failing(app);
    BoxAnswerer answerer = KeyAnswerer(app, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
    fake::RunIdle();
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_EQ(answerer.Boxes[0].Text, "No MCI device open.");
    EXPECT_EQ(app.ActiveBox(), nullptr) << "answered inside the handler";
    EXPECT_GE(failing.TicksWhileUp, 3) << "about 10 ticks in the 100 ms the box was up";
    EXPECT_TRUE(failing.Timer.Running());
}

// Text comes in bursts: the loop lets text rendering drop what it keeps each time
// before it waits, and the application asks for its widgets' families ahead.
TEST_F(LoopTest, TheLoopReleasesTextCachesBeforeEachWait)
{
    EXPECT_EQ(fake::PreparedFonts(), (std::vector<platform::FontFamily>{{WidgetFontName, false}, {WidgetFontName, true}}));
    form.Show();
    TTimer timer(app.Timers());
    timer.SetInterval(1);
    timer.SetOnTimer([] {});
    const int before = fake::TextCacheReleases();
    for (int i = 0; i < 3; ++i) {
        app.HandleMessage();
    }
    EXPECT_EQ(fake::TextCacheReleases(), before + 3);
}

} // namespace
} // namespace kolvain
