// The Windows back end under Wine: the idle handler inside the system's own move loop, the media
// errors in the system's words, GDI text in masks, and the main window laid out anew when the
// system says its monitor's scale changed.
// The game's own names of the virtual keys first: the system's header makes them macros.
#include "AppTest.h"
#include "WindowPlayfield.h"
#include "app/Unit1.h"
#include "sound/Music.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "base/Exception.h"
#include "platform/Display.h"
#include "platform/Text.h"
#include "toolkit/MediaPlayer.h"

namespace kolvain {
namespace {

class Win32Test : public ::testing::Test {
protected:
    void SetUp() override { platform::OpenDisplay(); }
    void TearDown() override
    {
        platform::SetIdleHandler({});
        platform::CloseDisplay();
    }
};

std::wstring Wide(const std::string& text)
{
    std::wstring wide(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0u);
    return wide;
}

// Windows runs a loop of its own while a window is moved (here from the keyboard, as the window
// menu's Move does): the timers' idle handler must run from inside it, and whatever it does
// there (ending the move) must work.
TEST_F(Win32Test, TheIdleHandlerRunsInsideTheSystemsMoveLoop)
{
    PixelBuffer picture(120, 80);
    platform::NativeWindow window({"moved", 120, 80});
    window.Show(picture);
    HWND handle = FindWindowW(L"KolvainWindow", L"moved");
    ASSERT_NE(handle, nullptr);

    int calls = 0;
    bool insideMove = false;
    platform::SetIdleHandler([&]() -> std::optional<platform::Millis> {
        ++calls;
        insideMove = true;
        if (calls == 5)
            PostMessageW(handle, WM_KEYDOWN, VK_ESCAPE, 0); // ends the move
        return platform::Millis{10};
    });
    const platform::Millis start = platform::Now();
    SendMessageW(handle, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_TRUE(insideMove);
    EXPECT_GE(calls, 5);
    EXPECT_LT(platform::Now() - start, 5000u);

    // After the move, the system's loop is over: no more calls.
    const int after = calls;
    platform::Event event;
    platform::WaitEvent(event, 100);
    platform::WaitEvent(event, 100);
    EXPECT_EQ(calls, after);
}

// An open that fails raises the system's text for the code it returned, as it stands (Wine
// returns other codes than Windows for some faults, so the text is compared with the system's
// own for the same open, not with a fixed string).
TEST_F(Win32Test, AFailedOpenRaisesTheSystemsTextForItsCode)
{
    for (const std::string path : {"res\\missing.mp3", ".\\res\\muzik9.mp3", "no folder\\Çıkış.mp3"}) {
        const std::wstring command = L"open \"" + Wide(path) + L"\" type mpegvideo alias probe";
        const MCIERROR code = mciSendStringW(command.c_str(), nullptr, 0, nullptr);
        ASSERT_NE(code, 0u) << path;
        wchar_t text[MAXERRORLENGTH] = {};
        ASSERT_TRUE(mciGetErrorStringW(code, text, MAXERRORLENGTH));
        char expected[4 * MAXERRORLENGTH] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, -1, expected, sizeof expected, nullptr, nullptr);

        TMediaPlayer player;
        player.FileName = path;
        try {
            player.Open();
            ADD_FAILURE() << path << " opened";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.what(), expected) << path << ", code " << code;
        }
        EXPECT_FALSE(player.IsOpen());
        EXPECT_EQ(player.Mode(), TMPModes::mpNotReady);
    }
}

struct Ink {
    int width;
    int height;
    int total; // the sum of the mask
};

Ink InkOf(const TextImage& image)
{
    return {image.Width, image.Height, std::accumulate(image.Alpha.begin(), image.Alpha.end(), 0)};
}

// GDI text in the widgets' family: Turkish letters drawn, bold heavier and wider, antialiased
// (grey levels between none and full), lines broken at '\n' and at the wrap width.
TEST_F(Win32Test, TextIsDrawnIntoMasks)
{
    const platform::FontFamily regular{"Tahoma", false};
    const platform::FontFamily bold{"Tahoma", true};
    const TextImage empty = platform::RenderText(regular, 13, "", 0);
    EXPECT_EQ(empty.Width, 0);
    EXPECT_GE(empty.Height, 13);

    const TextImage plain = platform::RenderText(regular, 13, "Çıkış Başlat", 0);
    const TextImage heavy = platform::RenderText(bold, 13, "Çıkış Başlat", 0);
    ASSERT_EQ(plain.Alpha.size(), static_cast<std::size_t>(plain.Width) * plain.Height);
    EXPECT_GT(plain.Width, 40);
    EXPECT_EQ(plain.Height, empty.Height);
    EXPECT_GT(InkOf(heavy).total, InkOf(plain).total);
    EXPECT_GE(heavy.Width, plain.Width);
    EXPECT_TRUE(std::any_of(plain.Alpha.begin(), plain.Alpha.end(), [](auto a) { return a > 0 && a < 255; }));
    EXPECT_EQ(*std::max_element(plain.Alpha.begin(), plain.Alpha.end()), 255);

    const TextImage lines = platform::RenderText(regular, 13, "Oyun\nBitti!", 0);
    EXPECT_GE(lines.Height, 2 * empty.Height);
    const TextImage wrapped = platform::RenderText(regular, 13, "Oyun Bitti! Oyun Bitti!", 60);
    EXPECT_LE(wrapped.Width, 60);
    EXPECT_GE(wrapped.Height, 2 * empty.Height);
}

// What the window shows in its client area, read back from the system as 32-bit pixels.
std::vector<std::uint32_t> ClientPixels(HWND window, int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section != nullptr) {
        HGDIOBJ old = SelectObject(memory, section);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        GdiFlush();
        std::copy_n(static_cast<const std::uint32_t*>(bits), pixels.size(), pixels.begin());
        SelectObject(memory, old);
        DeleteObject(section);
    }
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

// A window of the game's by its exact title: "KOLVAIN" for the main window, the program's
// name for a box. The system's own search by title ignores case.
HWND GameWindow(bool box)
{
    const std::wstring wanted = box ? L"kolvain" : L"KOLVAIN";
    for (HWND w = FindWindowExW(nullptr, nullptr, L"KolvainWindow", nullptr); w != nullptr;
         w = FindWindowExW(nullptr, w, L"KolvainWindow", nullptr)) {
        wchar_t title[32] = {};
        GetWindowTextW(w, title, 32);
        if (title == wanted)
            return w;
    }
    return nullptr;
}

// The main window in an empty folder: the box for the missing intro is answered with Return.
class Win32MainWindowTest : public AppTest {
protected:
    Win32MainWindowTest()
        : answerer(app, 0, [this] {
              ++returns;
              if (HWND box = GameWindow(true))
                  PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
          })
    {
        app.Initialize("kolvain.exe");
    }

    BoxAnswerer answerer;
    int returns = 0; // boxes answered with Return
};

// Wine gives every monitor one scale, so the message that the window moved to a monitor of
// another is posted: the window goes where the system suggested, its client area takes the
// size of the layout at that scale, and the whole new picture is on screen.
TEST_F(Win32MainWindowTest, LaidOutAnewWhenTheSystemSaysItsMonitorsScaleChanged)
{
    TForm1& form = app.CreateForm<TForm1>();
    form.Show();
    ASSERT_TRUE(RunUntil([&] { return app.ActiveBox() == nullptr; }, 10000));
    HWND window = GameWindow(false);
    ASSERT_NE(window, nullptr);
    form.Timer2.SetEnabled(false); // the stars stand still, so the screen can be compared

    // To the other scale and back (Wine's own may be either, as the prefix's setting is), so each
    // step is a change the window must follow.
    std::vector steps{WindowClientAt1Half, WindowClientAt1x};
    if (form.ClientWidth() == WindowClientAt1Half.Width)
        std::swap(steps[0], steps[1]);
    for (const auto& [pixelsPerInch, width, height] : steps) {
        SCOPED_TRACE(pixelsPerInch);
        const int corner = pixelsPerInch / 12;
        const RECT suggested{corner, corner, corner + width + 40, corner + height + 60};
        ASSERT_TRUE(PostMessageW(window, WM_DPICHANGED, MAKEWPARAM(pixelsPerInch, pixelsPerInch),
                                 reinterpret_cast<LPARAM>(&suggested)));
        RECT client{};
        EXPECT_TRUE(RunUntil([&] {
            GetClientRect(window, &client);
            return client.right == width && client.bottom == height;
        })) << "client area " << client.right << " x " << client.bottom;
        RunFor(200);
        RECT outer{};
        GetWindowRect(window, &outer);
        EXPECT_EQ(outer.left, corner);
        EXPECT_EQ(outer.top, corner);
        ASSERT_EQ(form.ClientWidth(), width);
        ASSERT_EQ(form.ClientHeight(), height);

        // On screen: the form's new picture, all of it, the buttons at their new places.
        const PixelBuffer& picture = form.Buffer();
        ASSERT_EQ(picture.Width(), width);
        ASSERT_EQ(picture.Height(), height);
        const std::vector<std::uint32_t> shown = ClientPixels(window, width, height);
        int differing = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                differing += (shown[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu) != (picture.At(x, y) & 0xFFFFFFu);
            }
        }
        EXPECT_EQ(differing, 0) << "pixels on screen that are not the form's";
        const TRect button = form.SpeedButton1.FormRect();
        EXPECT_GT(button.Right, width / 2) << "Start is in the right-hand panel";
        std::vector<std::uint32_t> colours;
        for (int y = button.Top; y < button.Bottom; ++y) {
            for (int x = button.Left; x < button.Right; ++x)
                colours.push_back(shown[static_cast<std::size_t>(y) * width + x] & 0xFFFFFFu);
        }
        std::sort(colours.begin(), colours.end());
        EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 4) << "Start is drawn with its caption";
    }
}

// Alt+F4 on a box closes the box as the system does it (the key's default handling asks the
// window to close), and the game goes on; the main window asked to close while a box is up
// ends the game, box and all.
TEST_F(Win32MainWindowTest, AltF4ClosesABoxAndClosingTheMainWindowUnderABoxEndsTheGame)
{
    HWND window = nullptr;
    answerer.UpMs = 5000; // Return only when what is done below fails to close a box
    std::size_t asked = 0;
    answerer.WhileUp = [&](TMessageBox&) {
        HWND box = GameWindow(true);
        if (box == nullptr || asked == answerer.Boxes.size())
            return;
        asked = answerer.Boxes.size();
        if (asked == 1) // the missing intro: Alt+F4, sent as the system sends it
            PostMessageW(box, WM_SYSKEYDOWN, VK_F4, LPARAM{1} | LPARAM{KF_ALTDOWN} << 16);
        else if (window != nullptr) // the missing level track: the main window asked to close
            PostMessageW(window, WM_CLOSE, 0, 0);
    };
    TForm1& form = app.CreateForm<TForm1>();
    form.Show();
    ASSERT_TRUE(RunUntil([&] { return app.ActiveBox() == nullptr; }, 10000)) << "Alt+F4 left the box up";
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_EQ(returns, 0) << "Alt+F4 did not close the box";
    EXPECT_FALSE(app.Terminated()) << "closing the box ended the game";
    EXPECT_EQ(GameWindow(true), nullptr) << "the box's window stays";
    window = GameWindow(false);
    ASSERT_NE(window, nullptr);

    // Start opens the level's track, which is missing too: a box over the main window.
    const TRect start = form.SpeedButton1.FormRect();
    const LPARAM at = MAKELPARAM((start.Left + start.Right) / 2, (start.Top + start.Bottom) / 2);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(RunUntil([&] { return app.Terminated(); }, 10000)) << "the game goes on";
    ASSERT_EQ(answerer.Boxes.size(), 2u) << "Start raised no box";
    EXPECT_EQ(returns, 0) << "the main window's close left the box up";
    EXPECT_EQ(app.ActiveBox(), nullptr);
}

// A row sound of 100 MB (a real WAV, ten minutes of silence) neither holds the window up nor
// crashes it: each play returns at once, twice in a row (the second cuts the first off, as
// rows removed one after another do), and the loop goes on answering, the stars moving.
TEST_F(Win32MainWindowTest, AHugeRowSoundNeitherFreezesNorCrashesTheWindow)
{
    std::filesystem::create_directory("res");
    {
        const std::uint32_t bytes = 100u << 20;
        std::FILE* file = std::fopen("res/s1.wav", "wb");
        ASSERT_NE(file, nullptr);
        const auto put32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, file); };
        const auto put16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, file); };
        std::fwrite("RIFF", 1, 4, file);
        put32(36 + bytes);
        std::fwrite("WAVEfmt ", 1, 8, file);
        put32(16);
        put16(1); // PCM
        put16(2);
        put32(44100);
        put32(44100 * 4);
        put16(4);
        put16(16);
        std::fwrite("data", 1, 4, file);
        put32(bytes);
        const std::vector<char> silence(1 << 20);
        for (std::uint32_t i = 0; i < bytes / silence.size(); ++i)
            std::fwrite(silence.data(), 1, silence.size(), file);
        ASSERT_EQ(std::fclose(file), 0);
    }
    ASSERT_GT(waveOutGetNumDevs(), 0u) << "no sound device: nothing would be played";
    TForm1& form = app.CreateForm<TForm1>();
    form.Show();
    ASSERT_TRUE(RunUntil([&] { return app.ActiveBox() == nullptr; }, 10000)); // no intro here

    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        const Millis start = app.Timers().Now();
        PlayRowSound();
        EXPECT_LT(app.Timers().Now() - start, 1000u) << "the play held the window up";
        const PixelBuffer before = form.Buffer();
        Millis longest = 0;
        const Millis end = app.Timers().Now() + 1500;
        TTimer wake(app.Timers());
        wake.SetInterval(5);
        wake.SetOnTimer([] {});
        while (app.Timers().Now() < end) {
            const Millis at = app.Timers().Now();
            app.HandleMessage();
            longest = std::max(longest, app.Timers().Now() - at);
        }
        EXPECT_LT(longest, 1000u) << "the loop stood still";
        const TRect box = form.PaintBox1.FormRect();
        bool moved = false;
        for (int y = box.Top; y < box.Bottom && !moved; ++y) {
            for (int x = box.Left; x < box.Right && !moved; ++x)
                moved = before.At(x, y) != form.Buffer().At(x, y);
        }
        EXPECT_TRUE(moved) << "the stars stand still";
    }
}

} // namespace
} // namespace kolvain
