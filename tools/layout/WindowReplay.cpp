// kolvain-window-replay PPI [SCRIPT]: the replay harness's script played in the main window's paint box at a desktop scale.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "FakePlatform.h"
#include "Replay.h"
#include "app/Unit1.h"
#include "toolkit/Application.h"

namespace {

constexpr const char* Program = "kolvain-window-replay";

// A positive whole number of pixels per inch, or 0.
int ParsePixelsPerInch(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0 || value > 10000)
        return 0;
    return static_cast<int>(value);
}

} // namespace

// For the tests that compare a window's frames with the harness's: the stars move in the playfield
// as the window paints it, and `paint` writes the paint box as the window shows it at that scale,
// the playfield enlarged by the paint box's own copy. Both sizes come from the real main window
// laid out on the stand-in display at PPI.
int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    const int pixelsPerInch = argc >= 2 ? ParsePixelsPerInch(argv[1]) : 0;
    if (argc < 2 || argc > 3 || pixelsPerInch == 0) {
        std::cerr << "usage: " << Program << " PPI [SCRIPT]\n";
        return kolvain::ReplayBadScript;
    }
    kolvain::fake::SetDesktopPixelsPerInch(pixelsPerInch);
    kolvain::TApplication application;
    application.Initialize("kolvain");
    const kolvain::TForm1 form(application);
    const kolvain::TPaintBox& box = form.PaintBox1;
    const kolvain::ReplayField field{box.PaintWidth(), box.PaintHeight(), box.Width(), box.Height(), Program};

    if (argc == 2)
        return kolvain::RunReplay(std::cin, std::cout, std::cerr, kolvain::WriteFrameFile, field);
    std::ifstream script(argv[2], std::ios::binary);
    if (!script) {
        std::cerr << Program << ": cannot read " << argv[2] << ": " << std::strerror(errno) << '\n';
        return kolvain::ReplayIoError;
    }
    return kolvain::RunReplay(script, std::cout, std::cerr, kolvain::WriteFrameFile, field);
}
