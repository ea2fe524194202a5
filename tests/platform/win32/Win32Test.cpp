// The Windows back end under Wine: the idle handler inside the system's own move loop, the media
// errors in the system's words, the music through the sound device's outages, GDI text in masks,
// and the main window laid out anew when the system says its monitor's scale changed.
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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/Exception.h"
#include "platform/Audio.h"
#include "platform/Display.h"
#include "platform/win32/AudioDevice.h"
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

// The main window's room is its monitor's work area less the frame the system draws: a main
// window made with a client area of exactly that size fills the work area, frame and all, and
// shows inside it.
TEST_F(Win32Test, AMainWindowOfItsRoomsSizeFillsTheWorkArea)
{
    const int pixelsPerInch = platform::DesktopPixelsPerInch();
    const platform::Room room = platform::NativeWindow::MainRoom(nullptr, pixelsPerInch);
    ASSERT_GT(room.Width, 0);
    ASSERT_GT(room.Height, 0);
    EXPECT_FALSE(room.Whole);
    EXPECT_FALSE(platform::PointerIsFinger());
    PixelBuffer picture(room.Width, room.Height);
    platform::NativeWindow window({"roomy", room.Width, room.Height});
    window.Show(picture);
    HWND handle = FindWindowW(L"KolvainWindow", L"roomy");
    ASSERT_NE(handle, nullptr);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &info));
    RECT outer{};
    GetWindowRect(handle, &outer);
    EXPECT_EQ(outer.right - outer.left, info.rcWork.right - info.rcWork.left);
    EXPECT_EQ(outer.bottom - outer.top, info.rcWork.bottom - info.rcWork.top);
    EXPECT_EQ(outer.left, info.rcWork.left) << "inside the work area";
    EXPECT_EQ(outer.top, info.rcWork.top);
    EXPECT_EQ(platform::NativeWindow::MainRoom(&window, pixelsPerInch), room) << "its own monitor's";

    // Grown past the work area where it stands, it is moved back inside as far as it fits.
    SetWindowPos(handle, nullptr, info.rcWork.left + 40, info.rcWork.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    window.Resize(room.Width - 20, room.Height - 10);
    GetWindowRect(handle, &outer);
    EXPECT_EQ(outer.right, info.rcWork.right);
    EXPECT_EQ(outer.bottom, info.rcWork.bottom);
}

// The system says the work area or the displays changed, or the window went to another monitor:
// the main window's room may have changed, and the toolkit hears of it; a box never does.
TEST_F(Win32Test, TheWorkAreaOrTheDisplaysChangedTellTheMainWindowsRoomChanged)
{
    PixelBuffer picture(120, 80);
    platform::NativeWindow main({"main", 120, 80});
    platform::NativeWindow box({"box", 60, 40, false, &main});
    main.Show(picture);
    box.Show(picture);
    const auto events = [](UINT message, WPARAM w) {
        for (const wchar_t* title : {L"main", L"box"})
            SendMessageW(FindWindowW(L"KolvainWindow", title), message, w, 0); // as the system broadcasts it
        std::vector<std::pair<platform::Event::Type, std::uint32_t>> got;
        platform::Event event;
        while (platform::WaitEvent(event, 200)) {
            if (event.type == platform::Event::Type::RoomChanged)
                got.emplace_back(event.type, event.window);
        }
        return got;
    };
    const std::vector<std::pair<platform::Event::Type, std::uint32_t>> once{
        {platform::Event::Type::RoomChanged, main.Id()}};
    EXPECT_EQ(events(WM_SETTINGCHANGE, SPI_SETWORKAREA), once);
    EXPECT_EQ(events(WM_DISPLAYCHANGE, 32), once);
    EXPECT_TRUE(events(WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER).empty()) << "a setting of no bearing on the room";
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

std::string Utf8(const wchar_t* text)
{
    char narrow[4 * MAXERRORLENGTH] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

// The system's text for a media error code.
std::string MediaErrorText(MCIERROR code)
{
    wchar_t text[MAXERRORLENGTH] = {};
    EXPECT_TRUE(mciGetErrorStringW(code, text, MAXERRORLENGTH)) << code;
    return Utf8(text);
}

// The music while the test's own sound server is away, as the system loses a device under Wine:
// the script that runs the test stops and starts the server when asked (run_with_sound.sh).
class Win32SoundOutageTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        const char* res = std::getenv("KOLVAIN_TEST_RES");
        const char* server = std::getenv("KOLVAIN_TEST_SOUND_SERVER");
        ASSERT_NE(res, nullptr) << "KOLVAIN_TEST_RES names no soundtrack";
        ASSERT_NE(server, nullptr) << "KOLVAIN_TEST_SOUND_SERVER names no way to the sound server";
        res_ = res;
        server_ = server;
    }

    void TearDown() override
    {
        platform::CloseAudio();
        if (away_)
            Ask("start");
        Win32Test::TearDown();
    }

    // Runs the message loop (the sound watcher's answers come through it) for `ms`.
    static void Pump(platform::Millis ms)
    {
        const platform::Millis end = platform::Now() + ms;
        for (platform::Millis now = platform::Now(); now < end; now = platform::Now()) {
            platform::Event event;
            platform::WaitEvent(event, end - now);
        }
    }

    // Whether `done` comes true within `ms`, the loop running.
    static bool Within(platform::Millis ms, const std::function<bool()>& done)
    {
        const platform::Millis end = platform::Now() + ms;
        while (!done()) {
            if (platform::Now() >= end)
                return false;
            Pump(50);
        }
        return true;
    }

    // Asks the script: "stop", "start" or "streams"; its answer.
    std::string Ask(const std::string& request)
    {
        const std::filesystem::path folder = server_;
        std::filesystem::remove(folder / "answer");
        std::ofstream(folder / "request.part") << request;
        std::filesystem::rename(folder / "request.part", folder / "request");
        std::string answer;
        const bool answered = Within(20000, [&] { return std::filesystem::exists(folder / "answer"); });
        EXPECT_TRUE(answered) << "no answer to " << request;
        if (answered) {
            std::ostringstream text;
            text << std::ifstream(folder / "answer").rdbuf();
            answer = text.str();
            std::filesystem::remove(folder / "answer");
        }
        if (request == "stop" || request == "start") {
            EXPECT_EQ(answer, "done\n") << request;
            away_ = request == "stop";
        }
        return answer;
    }

    // The server's streams whose sample format begins so ("float32": music, as Wine decodes it;
    // "s16le 1ch 44100Hz": the soundtrack's row sound).
    int Streams(const std::string& format)
    {
        std::istringstream lines(Ask("streams"));
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 5 && std::getline(fields, field, '\t'); ++i) {
            }
            count += field.rfind(format, 0) == 0;
        }
        return count;
    }

    std::string res_; // the soundtrack's folder, in Windows's spelling
    std::string server_;
    bool away_ = false;
};

// A playing track stays Playing while the device is away, and plays on from the place it was
// last heard at once a device is back, not from where the media interface's position ran on to.
TEST_F(Win32SoundOutageTest, APlayingTrackHoldsItsPlaceThroughAnOutage)
{
    const auto track = platform::OpenTrack(res_ + "\\intro.mp3");
    track->Play();
    ASSERT_TRUE(Within(5000, [&] { return Streams("float32") == 1; })) << "the track never played";
    Pump(2000);
    const auto before = platform::win32::TrackPlace(*track);
    ASSERT_TRUE(before.has_value());
    const platform::Millis read = platform::Now();
    Ask("stop");
    const platform::Millis stopped = platform::Now();
    bool playing = true;
    EXPECT_TRUE(Within(2000, [&] {
        playing = playing && track->Mode() == platform::TrackMode::Playing;
        return !platform::win32::TrackPlace(*track).has_value();
    })) << "the track stays on the system's device: the device's loss went unseen";
    Pump(2500);
    EXPECT_TRUE(playing && track->Mode() == platform::TrackMode::Playing) << "not Playing during the outage";

    Ask("start");
    const platform::Millis back = platform::Now();
    ASSERT_TRUE(Within(5000, [&] { return platform::win32::TrackPlace(*track).has_value(); }))
        << "not opened again after the return";
    EXPECT_TRUE(Within(5000, [&] { return Streams("float32") == 1; })) << "no music stream after the return";
    const auto after = platform::win32::TrackPlace(*track);
    ASSERT_TRUE(after.has_value());
    const platform::Millis since = platform::Now() - back;
    // Held between the last answer before the loss (a quarter second before it at most) and
    // the loss itself; played on for no longer than since the return.
    EXPECT_GE(*after + 400, *before) << "played on from before where it was";
    EXPECT_LE(*after, *before + (stopped - read) + since + 200)
        << "ran on through the outage (" << back - stopped << " ms)";
    EXPECT_EQ(track->Mode(), platform::TrackMode::Playing);
}

// While the device is away an open checks what it can without it and fails with the system's
// text for the fault, or succeeds and waits, Play and Stop on it succeeding; the row sound is
// dropped, and a device back, the waiting track plays and so does the next row sound.
TEST_F(Win32SoundOutageTest, OpensDuringAnOutageCheckTheFileAndWait)
{
    std::filesystem::create_directories("outage/folder.mp3");
    std::ofstream("outage/text.mp3") << "not an MP3 at all";
    std::ofstream("outage/empty.mp3");
    const auto first = platform::OpenTrack(res_ + "\\intro.mp3");
    first->Play();
    ASSERT_TRUE(Within(5000, [&] { return Streams("float32") == 1; })) << "the track never played";
    Ask("stop");
    Pump(1500);

    const struct {
        std::string path;
        MCIERROR error; // 0: opens and waits
    } cases[] = {
        {res_ + "\\muzik1.mp3", 0},
        {"outage\\missing.mp3", MCIERR_FILE_NOT_FOUND},
        {"no folder\\muzik1.mp3", MCIERR_FILE_NOT_FOUND},
        {"outage\\folder.mp3", MCIERR_FILE_READ},
        {"outage\\text.mp3", MCIERR_INVALID_FILE},
        {"outage\\empty.mp3", MCIERR_INVALID_FILE},
    };
    std::unique_ptr<platform::AudioTrack> waiting;
    for (const auto& [path, error] : cases) {
        SCOPED_TRACE(path);
        try {
            auto track = platform::OpenTrack(path);
            ASSERT_EQ(error, 0u) << "opened";
            EXPECT_EQ(track->Mode(), platform::TrackMode::Stopped);
            track->Play();
            EXPECT_EQ(track->Mode(), platform::TrackMode::Playing);
            EXPECT_EQ(first->Mode(), platform::TrackMode::Stopped) << "two tracks on the music stream";
            track->Stop();
            EXPECT_EQ(track->Mode(), platform::TrackMode::Stopped);
            track->Play();
            waiting = std::move(track);
        } catch (const Exception& failure) {
            EXPECT_NE(error, 0u) << "failed: " << failure.what();
            if (error != 0) {
                EXPECT_EQ(failure.what(), MediaErrorText(error));
            }
        }
    }
    ASSERT_NE(waiting, nullptr);

    const platform::Millis start = platform::Now();
    platform::PlaySoundFile(res_ + "\\s1.wav");
    EXPECT_LT(platform::Now() - start, 500u) << "the row sound waited for the device";
    Ask("start");
    EXPECT_TRUE(Within(5000, [&] { return Streams("float32") == 1; })) << "no music stream after the return";
    EXPECT_EQ(waiting->Mode(), platform::TrackMode::Playing);
    EXPECT_TRUE(platform::win32::TrackPlace(*waiting).has_value()) << "the waiting track is not on the device";
    EXPECT_EQ(Streams("s16le 1ch 44100Hz"), 0) << "the row sound asked for in the outage came late";
    platform::PlaySoundFile(res_ + "\\s1.wav");
    EXPECT_TRUE(Within(3000, [&] { return Streams("s16le 1ch 44100Hz") == 1; })) << "no row sound after the return";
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
    EXPECT_EQ(*std::max_element(plain.Alpha.begin(), plain.Alpha.end()), 255);
    // Edges come out in grey levels where the font lets them: a font's own table may ask for
    // none at small sizes (Wine's Tahoma up to 16 pixels), so the greys are looked for larger.
    const TextImage large = platform::RenderText(regular, 24, "Çıkış Başlat", 0);
    EXPECT_TRUE(std::any_of(large.Alpha.begin(), large.Alpha.end(), [](auto a) { return a > 0 && a < 255; }));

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
