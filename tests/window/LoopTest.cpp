// The message loop: timers, exceptions shown from handlers, modal boxes, closing, waiting.
#include <stdexcept>

#include <cstring>

#include "WindowTest.h"
#include "toolkit/Exception.h"
#include "toolkit/SpeedButton.h"

namespace kolvain {
namespace {

// Drives the message loop through one form with one button, and reads the outcome from a click
// counter and a list of key codes. A test queues SDL events or starts a timer, then lets the loop
// run until a condition holds. A message box keeps its caller waiting while timers go on, so
// whatever is to answer it, a BoxAnswerer or a timer, has to be in place before it opens.
class LoopTest : public WindowTest {
protected:
    LoopTest()
    {
        form.SetClientSize(200, 150);
        // The button spans x 10 to 90 and y 10 to 50 on the form, so the clicks at (30, 30) in the
        // tests below land on it.
        button.SetParent(form);
        button.SetBounds(10, 10, 80, 40);
        button.SetCaption("Başlat");
        button.OnClick = [this] { ++clicks; };
        form.OnKeyDown = [this](int key) { keys.push_back(key); };
    }

    TForm& form = app.CreateForm<TForm>();
    TSpeedButton button;
    int clicks = 0;
    std::vector<int> keys;
};

TEST_F(LoopTest, ExceptionFromATimerIsShownAndTheTimerGoesOnBehindTheBox)
{
    form.Show();
    int ticks = 0;
    int ticksWhileUp = 0;
    TTimer failing(app.Timers());
    failing.SetInterval(10);
    // Only the first tick throws, so exactly one box is expected. Ticks that find a box up are
    // counted apart, which shows that the timer survived its own exception and runs behind the
    // box.
    failing.SetOnTimer([&] {
        ++ticks;
        if (app.ActiveBox() != nullptr) {
            ++ticksWhileUp;
        } else if (ticks == 1) {
            throw Exception("No MCI device open");
        }
    });
    BoxAnswerer answerer(app, 200);
    // The second tick already comes while the box is up, so the tick count alone would end the
    // wait too early; the box must be gone as well.
    ASSERT_TRUE(RunUntil([&] { return ticks > 1 && app.ActiveBox() == nullptr; }));
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_EQ(answerer.Boxes[0].Text, "No MCI device open.");
    EXPECT_EQ(answerer.Boxes[0].Caption, "kolvain") << "the executable's name without extension";
    EXPECT_EQ(answerer.Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_GE(ticksWhileUp, 10) << "about 20 ticks in the 200 ms the box was up";
    EXPECT_TRUE(failing.Running());
}

TEST_F(LoopTest, OtherExceptionsAreShownToo)
{
    form.Show();
    // Replaces the fixture's handler with one throwing a standard exception, not the toolkit's own
    // type. The text still gets its full stop, "index 7" becoming "index 7.".
    form.OnKeyDown = [](int) { throw std::out_of_range("index 7"); };
    BoxAnswerer answerer(app);
    PushKey(SDLK_LEFT);
    ASSERT_TRUE(RunUntil([&] { return !answerer.Boxes.empty() && app.ActiveBox() == nullptr; }));
    EXPECT_EQ(answerer.Boxes[0].Text, "index 7.");
}

TEST_F(LoopTest, KeysReachTheFormWhateverWasClickedLast)
{
    form.Show();
    PushClick(form, 30, 30);
    PushKey(SDLK_LEFT);
    PushKey(SDLK_LEFT, true);
    PushKey(SDLK_LEFT, true);
    PushKey(SDLK_UP);
    // The click was queued before the four key presses, so once the fourth key is recorded the
    // click has been handled too.
    ASSERT_TRUE(RunUntil([&] { return keys.size() == 4; }));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keys, (std::vector<int>{0x25, 0x25, 0x25, 0x26})) << "auto-repeat arrives as more presses";
}

TEST_F(LoopTest, WhileABoxIsUpTheFormGetsNoInputButTimersRun)
{
    form.Show();
    int ticks = 0;
    TTimer stars(app.Timers());
    stars.SetInterval(50);
    stars.SetOnTimer([&] { ++ticks; });
    BoxAnswerer answerer(app, 300, SDLK_ESCAPE);
    bool pushed = false;
    // WhileUp can be called many times during one box, so the flag lets the key and the click be
    // queued once only.
    answerer.WhileUp = [&](TMessageBox&) {
        if (!pushed) {
            pushed = true;
            PushKey(SDLK_LEFT);
            PushClick(form, 30, 30);
        }
    };
    app.MessageBox("Oyun Bitti!", "Kolvain", TMsgIcon::None);
    EXPECT_TRUE(pushed);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(clicks, 0);
    // 300 ms at 50 ms a tick gives about 6 ticks; asking for 4 leaves room for a slow machine.
    EXPECT_GE(ticks, 4) << "stars go on behind the box";
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_EQ(answerer.Boxes[0].Icon, TMsgIcon::None);
    EXPECT_TRUE(answerer.Boxes[0].FormVisible) << "shown over the form";
}

TEST_F(LoopTest, TheBoxIsAWindowOfItsOwnOverTheFormWhichItLeavesAsItWas)
{
    form.Show();
    // A copy of the pixels, not a reference: compared with itself, the live buffer would match
    // whatever the box had done to it.
    const PixelBuffer before = form.Buffer();
    bool checked = false;
    BoxAnswerer answerer(app, 20);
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
    // The expectations in WhileUp count for nothing if it is not called, so the flag proves that
    // they ran.
    EXPECT_TRUE(checked);
    EXPECT_EQ(app.FormOfWindow(form.WindowId()), &form);
}

TEST_F(LoopTest, TheBoxAnswersItsOwnButtonAndCloseButtonButTheFormsCloseWaits)
{
    form.Show();
    for (const bool byClose : {false, true}) {
        int polls = 0;
        TTimer poll(app.Timers());
        poll.SetInterval(5);
        poll.SetOnTimer([&] {
            TMessageBox* box = app.ActiveBox();
            // Ticks without a box are not counted, because the null test comes first. The third
            // tick with the box up queues the events; later ticks raise the count past 3 and
            // return, so they are queued once per box.
            if (box == nullptr || ++polls != 3) {
                return;
            }
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            close.window.windowID = form.WindowId();
            SDL_PushEvent(&close); // ignored while the box is up
            if (byClose) {
                // SDL_PushEvent copies the event, so the same struct can be changed and pushed
                // again. The form's close goes in first and is therefore met while the box is
                // still up.
                close.window.windowID = box->WindowId();
                SDL_PushEvent(&close);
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

TEST_F(LoopTest, ClosingTheWindowClosesTheMainForm)
{
    form.Show();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = form.WindowId();
    SDL_PushEvent(&event);
    EXPECT_TRUE(RunUntil([&] { return app.Terminated(); }));
}

TEST_F(LoopTest, WaitsForTheNextDeadlineInsteadOfSpinning)
{
    form.Show();
    TTimer timer(app.Timers());
    timer.SetInterval(50);
    int ticks = 0;
    timer.SetOnTimer([&] { ++ticks; });
    int passes = 0;
    const Millis end = app.Timers().Now() + 300;
    // In 300 ms a 50 ms timer ticks about 6 times, which allows 18 passes. A loop that polled
    // without waiting would make far more passes in that time.
    while (app.Timers().Now() < end) {
        app.HandleMessage();
        ++passes;
    }
    EXPECT_GE(ticks, 5);
    EXPECT_LE(passes, 3 * ticks) << "a pass per tick, give or take a window event";
}

} // namespace
} // namespace kolvain
