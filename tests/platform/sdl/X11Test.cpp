// The SDL back end on a real X server (a private Xvfb, started by run_under_xvfb.sh):
// what the dummy display cannot show, as the loop's own wait on the X connection.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "AppTest.h"
#include "platform/Display.h"
#include "platform/sdl/Room.h"
#include "toolkit/Timer.h"

// Last: Xlib's macros (None, Bool, Status) would rewrite the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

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

// A frame goes out without waiting for the server (waiting would wake the loop a
// second time every frame), and each part lands in its place: the read back, a
// round trip on the same connection, comes after every put.
TEST_F(X11Test, FramesGoOutWithoutARoundTripAndEveryPartLands)
{
    constexpr int W = 120;
    constexpr int H = 80;
    platform::NativeWindow window({"frames", W, H});
    PixelBuffer own(W, H);
    PixelBuffer picture;
    if (std::uint32_t* pixels = window.Pixels()) {
        picture.Lend(pixels, W, H); // composed in the window's memory, as forms do
    } else {
        picture = std::move(own);
    }
    Canvas canvas(picture);
    canvas.BrushColor = 0x0000FF; // red
    canvas.FillRect({0, 0, W, H});
    window.Show(picture);
    const TRect part{10, 20, 50, 60};
    canvas.BrushColor = 0x00FF00; // green
    canvas.FillRect(part);

    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.Id()), &info), SDL_TRUE);
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    Display* display = info.info.x11.display;
    window.Present(picture, part);
    EXPECT_LT(LastKnownRequestProcessed(display), NextRequest(display) - 1) << "the present waited for the server";

    XImage* shown = XGetImage(display, info.info.x11.window, 0, 0, W, H, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    int wrong = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
            wrong += XGetPixel(shown, x, y) != (inside ? 0x00FF00UL : 0xFF0000UL) ? 1 : 0;
        }
    }
    XDestroyImage(shown);
    EXPECT_EQ(wrong, 0);
}

// The work area (_NET_WORKAREA on the root, which desktops write as panels come and go) changed
// while the main window is shown: SDL tells nothing of it, so the back end looks again on its own
// and tells the toolkit the main window's room changed, once; the room is then the new work area,
// whole, as no window manager draws a frame here.
TEST_F(X11Test, AWorkAreaChangedIsToldAsTheMainWindowsRoom)
{
    platform::NativeWindow window({"room", 120, 80});
    PixelBuffer picture(120, 80);
    window.Show(picture);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(SDL_GetWindowFromID(window.Id()), &info), SDL_TRUE);
    Display* display = info.info.x11.display;
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    EXPECT_EQ(platform::NativeWindow::MainRoom(&window, 96), (platform::Room{width, height}));

    const auto events = [&](Millis ms) {
        int told = 0;
        const Millis end = platform::Now() + ms;
        platform::Event event;
        for (Millis now = platform::Now(); now < end; now = platform::Now()) {
            if (platform::WaitEvent(event, end - now) && event.type == platform::Event::Type::RoomChanged) {
                EXPECT_EQ(event.window, window.Id());
                ++told;
            }
        }
        return told;
    };
    const long area[4] = {0, 0, width, height - 48}; // a panel along the bottom edge
    XChangeProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), XA_CARDINAL,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
    XFlush(display);
    EXPECT_EQ(events(2 * platform::RoomLook + 500), 1) << "told once, until the room is asked again";
    EXPECT_EQ(platform::NativeWindow::MainRoom(&window, 96), (platform::Room{width, height - 48}));
    EXPECT_EQ(events(platform::RoomLook + 500), 0) << "the same room: nothing more to tell";
    XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False));
    XFlush(display);
}

} // namespace
} // namespace kolvain
