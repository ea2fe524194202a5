// The music as the window plays it: Start, Pause, the check after each gravity tick, and real output.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "WindowTest.h"
#include "app/Unit1.h"

namespace kolvain {
namespace {

// The tracks are tones and silence made by the build, under the names the game asks for.
class MusicWindowTest : public WindowTest {
protected:
    // The base constructor has already entered the scratch directory, so this relative path lands
    // there and goes away with it.
    MusicWindowTest() : answerer(KeyAnswerer(app, 30)) { mkdir("res", 0755); }

    static void Track(const char* name, const char* fixture)
    {
        // Called without an overwrite option, copy_file throws when the fixture is missing or the
        // target exists, so a bad setup ends the test here and not in a later check.
        std::filesystem::copy_file(std::string(KOLVAIN_WINDOW_FIXTURES "/") + fixture + ".mp3",
                                   std::string("res/") + name);
    }

    static void Click(const TForm& form, const TControl& control)
    {
        const TRect r = control.FormRect();
        PushClick(form, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    BoxAnswerer answerer;
};

TEST_F(MusicWindowTest, StartAfterPausePlaysTrackOneWhateverTheLabelSaid)
{
    Track("intro.mp3", "tone");
    Track("muzik1.mp3", "low");
    // With this file present, a Start that followed the label would open a real track, and the
    // FileName check below would catch it.
    Track("muzik2.mp3", "tone");
    TForm1& form = app.CreateForm<TForm1>();
    form.Show();
    // The name keeps its Windows separator although Track wrote res/intro.mp3, so the Mode check
    // after it matters: it shows that this spelling was opened and plays.
    EXPECT_EQ(form.MediaPlayer1.FileName, "res\\intro.mp3");
    EXPECT_EQ(form.MediaPlayer1.Mode(), TMPModes::mpPlaying);

    Click(form, form.SpeedButton1);
    // A click is only queued until messages are handled. The timer's state tells that the handler
    // has run, and the checks after it mean nothing before that.
    ASSERT_TRUE(RunUntil([&] { return form.Timer1.Enabled(); }));
    EXPECT_EQ(form.MediaPlayer1.FileName, ".\\res\\muzik1.mp3");
    form.Label2.SetCaption("2"); // as a level-up leaves it

    Click(form, form.SpeedButton2);
    ASSERT_TRUE(RunUntil([&] { return !form.Timer1.Enabled(); }));
    EXPECT_EQ(form.MediaPlayer1.FileName, "res\\intro.mp3");
    EXPECT_EQ(form.MediaPlayer1.Mode(), TMPModes::mpPlaying);

    Click(form, form.SpeedButton1);
    ASSERT_TRUE(RunUntil([&] { return form.Timer1.Enabled(); }));
    EXPECT_EQ(form.Label2.Caption(), "1");
    EXPECT_EQ(form.MediaPlayer1.FileName, ".\\res\\muzik1.mp3");
    EXPECT_EQ(form.MediaPlayer1.Mode(), TMPModes::mpPlaying);
    // The streamed operand is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(answerer.Boxes.empty()) << answerer.Boxes.front().Text;
}

TEST_F(MusicWindowTest, AMissingLevelTrackIsReportedWhileGravityGoesOn)
{
    Track("intro.mp3", "tone");
    Track("muzik1.mp3", "short");
    TForm1& form = app.CreateForm<TForm1>();
    form.Show();
    Click(form, form.SpeedButton1);
    ASSERT_TRUE(RunUntil([&] { return form.Timer1.Enabled(); }));
    form.Timer1.SetInterval(40);
    form.Label2.SetCaption("2"); // the next track is one the game does not have

    // The answerer reads UpMs on each poll, so it can still be changed here. At 40 ms a tick, 500
    // ms leaves room for about twelve gravity ticks behind the box.
    answerer.UpMs = 500;
    int firstY = -1;
    bool fell = false;
    // Runs from the answerer's poll inside the modal loop. The first call stores the row, with -1
    // meaning not stored yet, and later calls look for a change.
    answerer.WhileUp = [&](TMessageBox&) {
        if (firstY < 0)
            firstY = form.GameState().PieceY;
        fell = fell || form.GameState().PieceY != firstY;
    };
    // A box is recorded while it is still up, so the wait also asks for it to be gone.
    ASSERT_TRUE(RunUntil([&] { return !answerer.Boxes.empty() && app.ActiveBox() == nullptr; }, 5000));
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_NE(answerer.Boxes[0].Text.find("muzik2.mp3"), std::string::npos) << answerer.Boxes[0].Text;
    EXPECT_EQ(answerer.Boxes[0].Text.back(), '.');
    EXPECT_EQ(answerer.Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_TRUE(fell) << "gravity kept ticking behind the box";
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_FALSE(form.MediaPlayer1.IsOpen());
}

TEST_F(MusicWindowTest, StartIsHeardOnTheSoundCard)
{
    const std::string output = workDir_ + "/card.raw";
    // The base constructor set this to dummy, hence the overwrite flag. Both variables must be in
    // place before the form opens its player.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    Track("intro.mp3", "silence");
    Track("muzik1.mp3", "tone");
    TForm1& form = app.CreateForm<TForm1>();
    form.Show();
    RunFor(300);
    // The loudest sample written since the last look.
    std::streamoff seen = 0;
    // Only whole samples count as seen: after reading 4097 bytes the offset moves by 4096, and the
    // odd byte is read again with its other half.
    auto loudest = [&] {
        std::ifstream in(output, std::ios::binary);
        in.seekg(seen);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        seen += static_cast<std::streamoff>(bytes.size() & ~std::size_t{1});
        int peak = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // Low byte first, and made unsigned so that its sign bits cannot spill into the high
            // byte: 0x00 then 0x10 gives 4096.
            const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | bytes[i + 1] << 8);
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        return peak;
    };
    // This look also moves the offset past the intro, so the peaks found after the click come from
    // newer output.
    EXPECT_LT(loudest(), 64) << "only the silent intro so far";
    Click(form, form.SpeedButton1);
    EXPECT_TRUE(RunUntil([&] { return loudest() > 4000; }, 3000));
}

} // namespace
} // namespace kolvain
