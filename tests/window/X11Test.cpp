// The SDL back end on a real X server (a private Xvfb, started by run_under_xvfb.sh):
// what the dummy display cannot show, as the loop's own wait on the X connection.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "AppTest.h"
#include "toolkit/Timer.h"

namespace kolvain {
namespace {

class X11Test : public AppTest {
protected:
    X11Test()
    {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        app.Initialize("/usr/games/kolvain.bin");
        form.SetClientSize(200, 150);
        form.Show();
    }

    TForm& form = app.CreateForm<TForm>();
};

// The loop sleeps on the X connection; a signal handled while it was busy
// elsewhere (in a timer's handler here) interrupts no sleep, and nothing comes
// on the connection to wake it: the quit must still arrive.
TEST_F(X11Test, ASigtermHandledWhileTheLoopIsBusyStillEndsIt)
{
    RunFor(200); // the window is up and its first events are handled
    TTimer busy(app.Timers());
    busy.SetInterval(20);
    bool raised = false;
    busy.SetOnTimer([&] {
        if (!raised) {
            raised = true;
            std::raise(SIGTERM);
        }
    });
    TTimer ticking(app.Timers()); // keeps the loop in short timed waits, as a game does
    ticking.SetInterval(50);
    ticking.SetOnTimer([] {});
    EXPECT_TRUE(RunUntil([&] { return app.Terminated(); }, 2000));
    EXPECT_TRUE(raised);
}

} // namespace
} // namespace kolvain
