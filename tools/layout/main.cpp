// kolvain-layout [PPI]: the main window's facts as JSON, from the window itself laid out at that desktop scale.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "FakePlatform.h"
#include "app/Unit1.h"
#include "game/Game.h"
#include "render/PlayfieldParts.h"
#include "sound/Music.h"
#include "toolkit/Application.h"

namespace {

using namespace kolvain;

constexpr const char* Usage =
    "Usage: kolvain-layout [PPI [QUARTERS]]\n"
    "Prints the main window's facts as JSON, as the game lays the window out on a desktop\n"
    "of PPI pixels per inch (96 unless given; 96 is 1x), at the desktop's own scale step or,\n"
    "given QUARTERS (4 to 16; 4 is 1x), at that step, as the game lays the window out where\n"
    "it fits its room there.\n";

// A JSON string of UTF-8 text.
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string Rect(const TRect& r)
{
    return "\"x\": " + std::to_string(r.Left) + ", \"y\": " + std::to_string(r.Top) + ", \"width\": "
         + std::to_string(r.Right - r.Left) + ", \"height\": " + std::to_string(r.Bottom - r.Top);
}

// The file's name in one of the game's "res\name" paths.
std::string_view FileName(std::string_view path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

// The folder of one of the game's "res\name" paths.
std::string_view Folder(std::string_view path)
{
    return path.substr(0, path.find_last_of('\\'));
}

// A whole number from least to most, or 0.
int ParseNumber(const char* text, long least, long most)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > most) {
        return 0;
    }
    return static_cast<int>(value);
}

void Print(const TForm1& form, const TApplication& application, int pixelsPerInch, int quarters)
{
    const TRect cell = playfield::CellSquare(0, 0);
    std::string json = "{\n";
    json += "  \"version\": " + Quoted(KOLVAIN_VERSION) + ",\n";
    json += "  \"pixelsPerInch\": " + std::to_string(pixelsPerInch) + ",\n";
    json += "  \"scaleQuarters\": " + std::to_string(quarters) + ",\n";
    json += "  \"client\": {\"width\": " + std::to_string(form.ClientWidth()) + ", \"height\": "
          + std::to_string(form.ClientHeight()) + "},\n";
    json += "  \"paintBox\": {" + Rect(form.PaintBox1.FormRect()) + "},\n";
    json += "  \"playfield\": {\"width\": " + std::to_string(form.PaintBox1.PaintWidth()) + ", \"height\": "
          + std::to_string(form.PaintBox1.PaintHeight()) + "},\n";
    json += "  \"board\": {\"left\": " + std::to_string(cell.Left) + ", \"top\": " + std::to_string(cell.Top)
          + ", \"columns\": " + std::to_string(BoardCols) + ", \"rows\": " + std::to_string(BoardRows)
          + ", \"cell\": " + std::to_string(cell.Right - cell.Left) + "},\n";
    json += "  \"buttons\": [\n";
    const struct {
        const char* Name;
        const TSpeedButton& Button;
    } buttons[] = {{"SpeedButton1", form.SpeedButton1}, {"SpeedButton2", form.SpeedButton2},
                   {"SpeedButton3", form.SpeedButton3}};
    for (const auto& button : buttons) {
        json += "    {\"name\": " + Quoted(button.Name) + ", \"caption\": " + Quoted(button.Button.Caption()) + ", "
              + Rect(button.Button.FormRect()) + "}" + (&button == &buttons[2] ? "\n" : ",\n");
    }
    json += "  ],\n";
    json += "  \"titles\": {\"window\": " + Quoted(form.Caption) + ", \"application\": " + Quoted(application.Title)
          + ", \"gameOver\": " + Quoted(GameOverTitle) + "},\n";
    json += "  \"soundtrack\": {\"folder\": " + Quoted(Folder(IntroTrack)) + ", \"intro\": "
          + Quoted(FileName(IntroTrack)) + ", \"levels\": [";
    for (int level = 1; level <= KOLVAIN_LEVEL_TRACKS; ++level) {
        json += (level > 1 ? ", " : "") + Quoted(FileName(LevelTrack(std::to_string(level))));
    }
    json += "], \"row\": " + Quoted(FileName(RowSound)) + "}\n";
    json += "}\n";
    std::fputs(json.c_str(), stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 3 || (argc == 2 && std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(Usage, argc > 3 ? stderr : stdout);
        return argc > 3 ? 2 : 0;
    }
    const int pixelsPerInch = argc >= 2 ? ParseNumber(argv[1], 1, 10000) : 96;
    if (pixelsPerInch == 0) {
        std::fprintf(stderr, "kolvain-layout: '%s' is not a number of pixels per inch (try --help)\n", argv[1]);
        return 2;
    }
    const int quarters = argc == 3 ? ParseNumber(argv[2], TApplication::SmallestQuarters, TApplication::LargestQuarters)
                                   : TApplication::ScaleQuarters(pixelsPerInch);
    if (quarters == 0) {
        std::fprintf(stderr, "kolvain-layout: '%s' is not a scale step from %d to %d (try --help)\n", argv[2],
                     TApplication::SmallestQuarters, TApplication::LargestQuarters);
        return 2;
    }
    // The window laid out as the game lays it out at start-up, on a stand-in display of that
    // scale, then at the step asked for, as the game does where the window fits its room there.
    fake::SetDesktopPixelsPerInch(pixelsPerInch);
    TApplication application;
    application.Initialize(KOLVAIN_GAME_EXECUTABLE);
    TForm1 form(application);
    form.ChangeQuarters(quarters);
    Print(form, application, pixelsPerInch, quarters);
    return 0;
}
