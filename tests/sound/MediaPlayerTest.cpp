// The media player on the real audio device over SDL's dummy driver.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "SoundTest.h"
#include "base/Exception.h"
#include "platform/sdl/RegularFile.h"
#include "toolkit/MediaPlayer.h"

namespace kolvain::test {
namespace {

using MediaPlayerTest = SoundTest;

// Drives TMediaPlayer through open, play, stop and close on SDL's dummy device, checking its mode,
// its error texts and the position it keeps. The tests put their fixture files in place first,
// then set FileName in the game's backslash spelling, which has to reach the disk with slashes. A
// track ends only as time passes, so its end is polled through WaitFor. MessageOf takes a member
// function pointer so that Play and Stop share one way of turning a thrown error into text.
std::string MessageOf(void (TMediaPlayer::*op)(), TMediaPlayer& player)
{
    return ErrorOf([&] { (player.*op)(); });
}

TEST_F(MediaPlayerTest, PlayAndStopWithNothingOpenSayNoDeviceIsOpen)
{
    TMediaPlayer player;
    EXPECT_EQ(MessageOf(&TMediaPlayer::Play, player), "No MCI device open");
    EXPECT_EQ(MessageOf(&TMediaPlayer::Stop, player), "No MCI device open");
    EXPECT_FALSE(player.IsOpen());
    EXPECT_NE(player.Mode(), TMPModes::mpStopped); // no defined mode is not "stopped"
}

// A closed player must answer like one that never opened anything, even though a track was playing
// right before the Close.
TEST_F(MediaPlayerTest, PlayAndStopAfterCloseSayNoDeviceIsOpen)
{
    PutMp3("tone.mp3", "short");
    TMediaPlayer player;
    player.FileName = "res\\tone.mp3";
    player.Open();
    player.Play();
    player.Close();
    EXPECT_EQ(MessageOf(&TMediaPlayer::Play, player), "No MCI device open");
    EXPECT_EQ(MessageOf(&TMediaPlayer::Stop, player), "No MCI device open");
}

struct OpenFailure {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    const char* fileName; // as the game spells it
    // The spelling the error message must show, in double quotes.
    const char* nativeName;
    // Looked for as a part of the message, not as the whole of it.
    const char* reason;
};

// SoundTest already brings in the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class OpenFailureTest : public SoundTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailureTest, NamesTheFileAndTheReasonAndLeavesNothingOpen)
{
    // The same fixtures are made for every case; the two missing cases work because their paths
    // are not among them.
    PutBytes("garbage.mp3", std::string(4000, '\x5a') + "not audio at all");
    PutBytes("empty.mp3", "");
    PutBytes("text.wav", "RIFF? no, just words\n");
    // A path that exists but is a directory must give its own reason, not "file not found".
    std::filesystem::create_directory(Res("folder.mp3"));

    TMediaPlayer player;
    player.FileName = GetParam().fileName;
    const std::string message = ErrorOf([&] { player.Open(); });
    EXPECT_NE(message.find(std::string("\"") + GetParam().nativeName + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(MessageOf(&TMediaPlayer::Play, player), "No MCI device open");
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFailureTest,
    ::testing::Values(OpenFailure{"missing", ".\\res\\muzik31.mp3", "./res/muzik31.mp3", "file not found"},
                      OpenFailure{"missingFolder", "nores\\intro.mp3", "nores/intro.mp3", "file not found"},
                      OpenFailure{"directory", "res\\folder.mp3", "res/folder.mp3", "not a regular file"},
                      OpenFailure{"garbage", "res\\garbage.mp3", "res/garbage.mp3", "not a playable MP3 file"},
                      OpenFailure{"empty", "res\\empty.mp3", "res/empty.mp3", "not a playable MP3 file"},
                      OpenFailure{"textAsWav", "res\\text.wav", "res/text.wav", "not a playable MP3 file"}),
    [](const auto& param) { return std::string(param.param.what); });

// Open gives up the old track before the new file has proved good, so a failed Open leaves nothing
// open instead of the old music playing on.
TEST_F(MediaPlayerTest, OpenClosesWhatWasOpenEvenWhenTheNewFileFails)
{
    PutMp3("tone.mp3", "long");
    TMediaPlayer player;
    player.FileName = "res\\tone.mp3";
    player.Open();
    player.Play();
    ASSERT_EQ(player.Mode(), TMPModes::mpPlaying);
    player.FileName = "res\\gone.mp3";
    EXPECT_THROW(player.Open(), Exception);
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(MediaPlayerTest, ModeFollowsOpenPlayStopAndTheTracksEnd)
{
    PutMp3("tone.mp3", "short");
    TMediaPlayer player;
    player.FileName = "res\\tone.mp3";
    player.Open();
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
    player.Play();
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    player.Stop();
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
    player.Play();
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    // Nobody calls Stop here: the mode has to change by itself when the short track runs out.
    EXPECT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }));
    EXPECT_TRUE(player.IsOpen()); // an ended track stays open, so it can be played again
    player.Play();
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
}

TEST_F(MediaPlayerTest, StopHoldsThePositionAndPlayGoesOnFromThere)
{
    PutMp3("tone.mp3", "second");
    TMediaPlayer player;
    player.FileName = "res\\tone.mp3";
    player.Open();
    player.Play();
    // Far enough into the one-second track that the rest differs clearly from the whole, yet short
    // enough that Stop still meets a playing track.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    player.Stop();
    // Longer than the whole track: a stopped track does not run on.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
    player.Play();
    const auto start = std::chrono::steady_clock::now();
    // The 850 ms bound below lies between the two outcomes, about 400 ms for going on and 1000 ms
    // for starting over, with room for a slow machine.
    ASSERT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }));
    // About 0.4 s were left; a restart from the beginning would take the full second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(850));
}

// Both players stay open, but only one can have the music: the second Play stops the first player,
// whose own mode then reports it.
TEST_F(MediaPlayerTest, AnotherPlayersMusicStopsThisOne)
{
    PutMp3("a.mp3", "long");
    PutMp3("b.mp3", "long660");
    TMediaPlayer first;
    TMediaPlayer second;
    first.FileName = "res\\a.mp3";
    second.FileName = "res\\b.mp3";
    first.Open();
    second.Open();
    first.Play();
    second.Play();
    EXPECT_EQ(first.Mode(), TMPModes::mpStopped);
    EXPECT_EQ(second.Mode(), TMPModes::mpPlaying);
}

TEST_F(MediaPlayerTest, TheRealSoundtrackFormatOpensAndPlays)
{
    PutShortMp3("muzik1.mp3");
    TMediaPlayer player;
    player.FileName = ".\\res\\muzik1.mp3";
    player.Open();
    player.Play();
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    EXPECT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }));
}

struct PathCase {
    const char* game;
    const char* native;
};

class NativePathTest : public ::testing::TestWithParam<PathCase> {};

// A leading "./" is kept and no directory is put in front, so the result still counts from the
// working directory. Paths that already use slashes, and the empty path, come back unchanged.
TEST_P(NativePathTest, TurnsBackslashesIntoSlashesAndStaysRelative)
{
    EXPECT_EQ(platform::NativePath(GetParam().game), GetParam().native);
}

INSTANTIATE_TEST_SUITE_P(Paths, NativePathTest,
                         ::testing::Values(PathCase{".\\res\\muzik1.mp3", "./res/muzik1.mp3"},
                                           PathCase{"res\\intro.mp3", "res/intro.mp3"},
                                           PathCase{"res\\s1.wav", "res/s1.wav"},
                                           PathCase{"res/already.mp3", "res/already.mp3"},
                                           PathCase{"", ""}));

} // namespace
} // namespace kolvain::test
