// The environment is only changed while the process has one thread. Adding a
// variable reallocates the environment, and a thread reading it at that moment
// (fontconfig's lookup, Xlib's connection) reads freed memory: a rare crash at start.
// This program stands in for setenv and unsetenv to count calls made while
// another thread runs.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Display.h"
#include "platform/Text.h"
#include "platform/sdl/Fonts.h"

namespace {

std::atomic<int> changesBesideThreads{0};
std::atomic<int> changes{0};

int Threads()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::stoi(line.substr(8));
        }
    }
    return 0;
}

void Note()
{
    ++changes;
    if (Threads() > 1) {
        ++changesBesideThreads;
    }
}

template <typename F>
F Real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int setenv(const char* name, const char* value, int overwrite)
{
    Note();
    static const auto real = Real<int (*)(const char*, const char*, int)>("setenv");
    return real(name, value, overwrite);
}

extern "C" int unsetenv(const char* name)
{
    Note();
    static const auto real = Real<int (*)(const char*)>("unsetenv");
    return real(name);
}

namespace kolvain {
namespace {

TEST(EnvironmentTest, OpeningTheDisplayChangesTheEnvironmentBeforeAnyThreadStarts)
{
    ASSERT_EQ(Threads(), 1) << "the test needs a process of its own";
    // Variables that the display's opening adds when they are missing.
    for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS", "SDL_APP_ID", "SDL_VIDEO_X11_NODIRECTCOLOR",
                             "DBUS_SESSION_BUS_ADDRESS"}) {
        ::unsetenv(name);
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    changes = 0;
    platform::PrepareFonts({{"Tahoma", true}, {"Tahoma", false}});
    EXPECT_EQ(Threads(), 1) << "fonts asked for ahead wait for the display's opening";
    platform::OpenDisplay();
    // The font lookup started by the opening has had its chance to run.
    EXPECT_FALSE(platform::MatchFontFile({"Tahoma", true}).empty());
    platform::CloseDisplay();
    EXPECT_GE(changes.load(), 5) << "the stand-ins saw the display's own changes";
    EXPECT_EQ(changesBesideThreads.load(), 0);
    EXPECT_STREQ(std::getenv("SDL_VIDEO_X11_WMCLASS"), "org.kolvain.Kolvain");
    EXPECT_STREQ(std::getenv("SDL_APP_ID"), "org.kolvain.Kolvain");
}

} // namespace
} // namespace kolvain
