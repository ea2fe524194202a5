// The Windows back end under Wine: the idle handler inside the system's own move loop, the media
// errors in the system's words, and GDI text in masks.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <mmsystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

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

} // namespace
} // namespace kolvain
