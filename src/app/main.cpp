// The program: read the command line, open the display, create the main window, run it until it closes.
#ifndef _WIN32
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>

#include "app/GameIcon.h"
#include "app/Unit1.h"
#include "toolkit/Application.h"
#include "base/Exception.h"

namespace {

constexpr const char* Usage =
    "Usage: kolvain [--help | --version]\n"
    "A falling-block puzzle game. Steer the falling piece with the arrow keys\n"
    "(or the keypad's arrows with Num Lock off), start with Başlat, pause with\n"
    "Beklet. The music is read from res/ in the working directory.\n";

constexpr const char* Version = "kolvain " KOLVAIN_VERSION "\n";

} // namespace

int main(int argc, char* argv[])
{
    // The game takes no options; these two answer without opening a display.
    if (argc > 1) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
            std::fputs(Version, stdout);
            return 0;
        }
        std::fprintf(stderr, "kolvain: unexpected argument '%s' (try --help)\n", argv[1]);
        return 2;
    }
    // A game with a few short-lived threads (font lookup, sound loading) and the audio
    // thread: one malloc arena keeps their leftovers out of memory of their own.
#ifdef M_ARENA_MAX
    mallopt(M_ARENA_MAX, 1);
#endif
    kolvain::TApplication Application;
    // Every window carries the game's icon: task bars and docks show it beside the launcher's.
    Application.Icon.Resize(kolvain::GameIconSize, kolvain::GameIconSize);
    std::copy(std::begin(kolvain::GameIconPixels), std::end(kolvain::GameIconPixels), Application.Icon.Data());
    try {
        Application.Initialize(argv[0]);
        Application.CreateForm<kolvain::TForm1>();
        Application.Run();
    } catch (const std::exception& error) {
        Application.ShowException(error);
        return 1;
    } catch (...) {
        Application.ShowException(kolvain::Exception(""));
        return 1;
    }
    return 0;
}
