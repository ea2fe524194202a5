// The SDL back end on the dummy display: its events reach the forms as the toolkit's.
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "WindowTest.h"
#include "input/VirtualKeys.h"
#include "platform/sdl/Fonts.h"
#include "platform/Display.h"
#include "toolkit/SpeedButton.h"

namespace kolvain {
namespace {

class PlatformTest : public InputFormTest<WindowTest> {
protected:
    PlatformTest() { form.Show(); }
};

TEST_F(PlatformTest, KeysReachTheFormWhateverWasClickedLastAndRepeatsArePresses)
{
    PushClick(form, 30, 30);
    PushKey(SDLK_LEFT);
    PushKey(SDLK_LEFT, true);
    PushKey(SDLK_a); // read by nobody: never arrives
    PushKey(SDLK_LEFT, true);
    PushKey(SDLK_UP);
    ASSERT_TRUE(RunUntil([&] { return keys.size() == 4; }));
    RunFor(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(keys, (std::vector<int>{VK_LEFT, VK_LEFT, VK_LEFT, VK_UP})) << "auto-repeat arrives as more presses";
}

TEST_F(PlatformTest, OnlyTheLeftButtonPresses)
{
    SDL_Event event{};
    event.button.windowID = form.WindowId();
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 30;
    event.button.y = 30;
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        event.type = type;
        SDL_PushEvent(&event);
    }
    PushKey(SDLK_UP);
    ASSERT_TRUE(RunUntil([&] { return !keys.empty(); }));
    EXPECT_EQ(clicks, 0);
    PushClick(form, 30, 30);
    EXPECT_TRUE(RunUntil([&] { return clicks == 1; }));
}

TEST_F(PlatformTest, ClosingTheWindowClosesTheMainForm)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = form.WindowId();
    SDL_PushEvent(&event);
    EXPECT_TRUE(RunUntil([&] { return app.Terminated(); }));
}

TEST_F(PlatformTest, ASigtermOnAnyThreadEndsTheProgramAsAQuit)
{
    // Delivered to a thread that is not the loop's, as the kernel may choose to.
    std::thread other([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::raise(SIGTERM);
    });
    const bool ended = RunUntil([&] { return app.Terminated(); });
    other.join();
    EXPECT_TRUE(ended);
}

TEST_F(PlatformTest, WaitsForTheNextDeadlineInsteadOfSpinning)
{
    TTimer timer(app.Timers());
    timer.SetInterval(50);
    int ticks = 0;
    timer.SetOnTimer([&] { ++ticks; });
    int passes = 0;
    const Millis end = app.Timers().Now() + 300;
    while (app.Timers().Now() < end) {
        app.HandleMessage();
        ++passes;
    }
    EXPECT_GE(ticks, 5);
    EXPECT_LE(passes, 3 * ticks) << "a pass per tick, give or take a window event";
}

// Whether the process maps the file, from the kernel's own list of mappings.
bool Mapped(const std::string& file)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0) {
            return true;
        }
    }
    return false;
}

// Fonts are read from their file mapped in memory, and the mapping goes when they
// close: the loop sleeps with its captions made and no font file in its memory.
TEST_F(PlatformTest, AFontFileIsMappedOnlyWhileItsFontsAreOpen)
{
    const platform::FontFamily family{"Tahoma", true};
    const std::string file = platform::MatchFontFile(family);
    platform::CloseFonts();
    ASSERT_FALSE(Mapped(file));
    for (int round = 0; round < 2; ++round) { // and again after a close, as at a new score
        for (const int pixels : {11, 14}) {
            EXPECT_GT(platform::RenderText(family, pixels, "Başlat", 0).Width, 0);
        }
        EXPECT_TRUE(Mapped(file)) << file << " in round " << round;
        EXPECT_TRUE(platform::CloseFonts());
        EXPECT_FALSE(Mapped(file)) << file << " in round " << round;
    }
}

// What the loop calls before it sleeps lets the fonts go, and text renders as before after it.
TEST_F(PlatformTest, ReleasingTextCachesClosesTheFontsUntilTheNextText)
{
    const platform::FontFamily family{"Tahoma", false};
    const std::string file = platform::MatchFontFile(family);
    const TextImage before = platform::RenderText(family, 13, "Puan:", 0);
    ASSERT_TRUE(Mapped(file));
    platform::ReleaseTextCaches();
    EXPECT_FALSE(Mapped(file));
    EXPECT_FALSE(platform::CloseFonts()) << "none left open";
    const TextImage after = platform::RenderText(family, 13, "Puan:", 0);
    EXPECT_EQ(after.Alpha, before.Alpha);
    EXPECT_TRUE(Mapped(file));
}

} // namespace
} // namespace kolvain
