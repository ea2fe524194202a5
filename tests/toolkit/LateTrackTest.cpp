// The media player over tracks whose files come late (as the page's come over a network): open
// while they come, and a file that turns out unplayable failing from the message loop with the
// open's own text, as a failed open would have.
#include <gtest/gtest.h>

#include "ToolkitTest.h"
#include "base/Exception.h"
#include "toolkit/MediaPlayer.h"

namespace kolvain {
namespace {

class LateTrackTest : public InputFormTest<ToolkitTest> {
protected:
    LateTrackTest() { fake::TracksComeLate(true); }

    void OpenAndPlay(const char* fileName)
    {
        player.FileName = fileName;
        player.Open();
        player.Play();
    }

    TMediaPlayer player;
};

std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return {};
}

TEST_F(LateTrackTest, ATrackStillComingIsOpenStoppedUntilPlayedThenPlaying)
{
    player.FileName = ".\\res\\muzik1.mp3";
    player.Open();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
    player.Play();
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying) << "so the music check leaves it alone";
    player.Stop();
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
}

TEST_F(LateTrackTest, ALateFailureIsShownFromTheLoopWithTheOpensTextAndLeavesNothingOpen)
{
    form.Show();
    int ticks = 0;
    int ticksWhileUp = 0;
    TTimer gravity(app.Timers());
    gravity.SetInterval(10);
    gravity.SetOnTimer([&] {
        ++ticks;
        ticksWhileUp += app.ActiveBox() != nullptr ? 1 : 0;
    });
    OpenAndPlay(".\\res\\muzik1.mp3");
    BoxAnswerer answerer = KeyAnswerer(app, 100);
    ASSERT_TRUE(RunUntil([&] { return ticks >= 3; }));
    EXPECT_TRUE(answerer.Boxes.empty());

    ASSERT_TRUE(fake::FailLate(".\\res\\muzik1.mp3", "the server answered 404 (Not Found)"));
    EXPECT_EQ(player.Mode(), TMPModes::mpNotReady) << "not open as soon as the file is known bad";
    ASSERT_TRUE(RunUntil([&] { return !answerer.Boxes.empty() && app.ActiveBox() == nullptr; }));
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_EQ(answerer.Boxes[0].Text, "Cannot open \".\\res\\muzik1.mp3\": the server answered 404 (Not Found)") << "no full stop after a bracket";
    EXPECT_EQ(answerer.Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_GE(ticksWhileUp, 3) << "the timers go on behind the box";
    EXPECT_FALSE(player.IsOpen());
    // What follows a failed open follows: nothing is open to stop or play.
    EXPECT_EQ(ErrorOf([&] { player.Stop(); }), "No MCI device open");
    EXPECT_EQ(ErrorOf([&] { player.Play(); }), "No MCI device open");
    RunFor(50);
    EXPECT_EQ(answerer.Boxes.size(), 1u) << "told once";
}

TEST_F(LateTrackTest, TheLateFailureOfATrackThatANewerOpenReplacedIsDropped)
{
    form.Show();
    BoxAnswerer answerer = KeyAnswerer(app);
    OpenAndPlay(".\\res\\muzik1.mp3");
    // The file fails while the loop is busy elsewhere, and the player opens another before
    // the loop hears of it.
    ASSERT_TRUE(fake::FailLate(".\\res\\muzik1.mp3", "not a playable MP3 file"));
    OpenAndPlay("res\\intro.mp3");
    RunFor(100);
    EXPECT_TRUE(answerer.Boxes.empty());
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    EXPECT_FALSE(fake::FailLate(".\\res\\muzik1.mp3", "not a playable MP3 file")) << "closed with its open";
}

TEST_F(LateTrackTest, EachPlayerTellsOnlyItsOwnFailure)
{
    form.Show();
    BoxAnswerer answerer = KeyAnswerer(app);
    TMediaPlayer other;
    OpenAndPlay("res\\intro.mp3");
    other.FileName = ".\\res\\muzik2.mp3";
    other.Open();
    ASSERT_TRUE(fake::FailLate(".\\res\\muzik2.mp3", "not a playable MP3 file"));
    ASSERT_TRUE(RunUntil([&] { return !answerer.Boxes.empty() && app.ActiveBox() == nullptr; }));
    ASSERT_EQ(answerer.Boxes.size(), 1u);
    EXPECT_EQ(answerer.Boxes[0].Text, "Cannot open \".\\res\\muzik2.mp3\": not a playable MP3 file.");
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    EXPECT_FALSE(other.IsOpen());
}

} // namespace
} // namespace kolvain
