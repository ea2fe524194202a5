// The music steps of the handlers and the row sound, on the dummy audio driver.
#include <string>
#include <thread>

#include <SDL.h>
#include <gtest/gtest.h>

#include "SoundTest.h"
#include "ToneWav.h"
#include "sound/Music.h"
#include "base/Exception.h"

namespace kolvain::test {
namespace {

using MusicTest = SoundTest;
using RowSoundTest = SoundTest;

// Checks the steps that move one player between the intro and the level tracks, and the row sound
// beside them. StartIntro plays the intro and loads the row sound, StartLevelMusic stops the
// current track and plays the one its level text names, and ReturnToIntro goes back. MusicCheck
// may be called at any time, but opens a level track only when the player is open and stopped.
// Tracks and loads finish in their own time, so the tests poll for them, and FileName shows which
// track a step chose last.
class LevelTrackTest : public ::testing::TestWithParam<const char*> {};

TEST(LevelTrack, IsBuiltFromTheLevelTextAsItReads)
{
    EXPECT_EQ(LevelTrack("1"), ".\\res\\muzik1.mp3");
    EXPECT_EQ(LevelTrack("30"), ".\\res\\muzik30.mp3");
    // Ten digits, the largest 32-bit signed value, still pass; the eleven digits of "12345678901"
    // are refused below.
    EXPECT_EQ(LevelTrack("2147483647"), ".\\res\\muzik2147483647.mp3");
}

TEST_P(LevelTrackTest, RefusesAnythingButDigits)
{
    EXPECT_THROW(LevelTrack(GetParam()), Exception);
}

// The text becomes part of a file path, so separators and dots must not get through. Signs,
// spaces, a hex prefix, an empty text and bytes outside ASCII are refused as well, though a looser
// number parser might take some of them.
INSTANTIATE_TEST_SUITE_P(NotALevel, LevelTrackTest,
                         ::testing::Values("", "-1", "1a", " 1", "1 ", "..\\..\\x", "1/../2", "1\\2", "+3", "0x1",
                                           "12345678901", "\xd9\xa3"));

TEST_F(MusicTest, StartIntroPlaysTheIntroTrackAndLoadsTheRowSound)
{
    PutShortMp3("intro.mp3");
    WriteToneWav(Res("s1.wav").string(), 0.3);
    TMediaPlayer player;
    StartIntro(player);
    EXPECT_EQ(player.FileName, "res\\intro.mp3");
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    // Loading goes on after StartIntro has returned, so the state is polled, not read once.
    EXPECT_TRUE(WaitFor([] { return platform::SoundFileState(RowSound) == platform::EffectState::Loaded; }));
}

TEST_F(MusicTest, MusicCheckReopensTheLevelTrackOnceTheTrackHasEnded)
{
    PutShortMp3("intro.mp3");
    PutShortMp3("muzik1.mp3");
    TMediaPlayer player;
    StartIntro(player);
    MusicCheck(player, "1");
    EXPECT_EQ(player.FileName, "res\\intro.mp3") << "a playing track is left alone";

    ASSERT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }));
    MusicCheck(player, "1");
    EXPECT_EQ(player.FileName, ".\\res\\muzik1.mp3");
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);

    // And again when that one ends: the level track loops.
    ASSERT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }));
    MusicCheck(player, "1");
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
}

// A track opened but not yet played has the same mode as one that has ended, so the check moves on
// from it at once. The name comes from the text passed now, "2", and not from the file that is
// open.
TEST_F(MusicTest, MusicCheckPicksTheTrackTheLevelTextNamesNow)
{
    PutShortMp3("muzik1.mp3");
    PutShortMp3("muzik2.mp3");
    TMediaPlayer player;
    player.FileName = ".\\res\\muzik1.mp3";
    player.Open(); // open and stopped, as right after an open
    MusicCheck(player, "2");
    EXPECT_EQ(player.FileName, ".\\res\\muzik2.mp3");
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
}

// The failed open leaves the player closed, and a closed player's mode is not mpStopped, so the
// next check finds nothing to do. One missing file thus gives one error instead of one at every
// check.
TEST_F(MusicTest, AMissingLevelTrackFailsOnceAndLaterChecksDoNothing)
{
    PutShortMp3("intro.mp3");
    TMediaPlayer player;
    StartIntro(player);
    ASSERT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }));

    const std::string message = ErrorOf([&] { MusicCheck(player, "7"); });
    EXPECT_NE(message.find("muzik7.mp3"), std::string::npos) << message;
    EXPECT_NE(message.find("file not found"), std::string::npos) << message;
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(ErrorOf([&] { MusicCheck(player, "7"); }), "(no error)");
}

TEST_F(MusicTest, MusicCheckWithNothingOpenDoesNothing)
{
    TMediaPlayer player;
    // A find result of 0 means that the message begins with this text. The failed open also leaves
    // the player closed, which the check below depends on.
    EXPECT_EQ(ErrorOf([&] { StartIntro(player); }).find("Cannot open \"res/intro.mp3\""), 0u);
    PutShortMp3("muzik1.mp3"); // even with the track there now
    MusicCheck(player, "1");
    EXPECT_FALSE(player.IsOpen());
}

// StartLevelMusic stops the current track before it opens another. With nothing open that stop
// already fails, so the level track is not opened although its file is there.
TEST_F(MusicTest, StartAfterAFailedIntroSaysNoDeviceIsOpen)
{
    PutShortMp3("muzik1.mp3");
    TMediaPlayer player;
    EXPECT_THROW(StartIntro(player), Exception);
    EXPECT_EQ(ErrorOf([&] { StartLevelMusic(player, "1"); }), "No MCI device open");
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(MusicTest, StartStopsTheIntroAndPlaysTheLevelTrack)
{
    PutShortMp3("intro.mp3");
    PutShortMp3("muzik3.mp3");
    TMediaPlayer player;
    StartIntro(player);
    StartLevelMusic(player, "3");
    EXPECT_EQ(player.FileName, ".\\res\\muzik3.mp3");
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
}

TEST_F(MusicTest, PauseGoesBackToTheIntro)
{
    PutShortMp3("intro.mp3");
    PutShortMp3("muzik1.mp3");
    TMediaPlayer player;
    StartIntro(player);
    StartLevelMusic(player, "1");
    ReturnToIntro(player);
    EXPECT_EQ(player.FileName, "res\\intro.mp3");
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
}

// The stop comes before the level text is looked at, so the throw leaves the intro open but
// stopped, with FileName unchanged.
TEST_F(MusicTest, StartWithABadLevelTextHasStoppedTheMusicFirst)
{
    PutShortMp3("intro.mp3");
    TMediaPlayer player;
    StartIntro(player);
    EXPECT_THROW(StartLevelMusic(player, "../1"), Exception);
    EXPECT_EQ(player.FileName, "res\\intro.mp3");
    EXPECT_EQ(player.Mode(), TMPModes::mpStopped);
}

// SDL's audio going away under the game (a sound server's restart, a card
// pulled, SDL quit) looks the same here: the subsystem ends with our device.
void TakeTheDeviceAway()
{
    // A failed ASSERT returns from this helper only, which is why it must be void; the calling
    // test would run on.
    ASSERT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no device to take away";
    // The qualifier is needed: without it the name would find this helper itself and call it
    // without end.
    platform::TakeTheDeviceAway();
}

TEST_F(MusicTest, ATrackPlayingWhenTheDeviceGoesPlaysOnFromWhereItWasOnceADeviceIsBack)
{
    PutMp3("muzik1.mp3", "second");
    PutShortMp3("muzik2.mp3");
    TMediaPlayer player;
    player.FileName = ".\\res\\muzik1.mp3";
    player.Open();
    player.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    TakeTheDeviceAway();
    // Timed from the loss, so the 850 ms bound at the end covers the half second of music left and
    // the time it takes to get a device back.
    const auto gone = std::chrono::steady_clock::now();
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying) << "the loss is not the rules' business";
    // The file for level 2 exists on purpose: had the loss made the mode mpStopped, this check
    // would open it and FileName would change.
    MusicCheck(player, "2");
    EXPECT_EQ(player.FileName, ".\\res\\muzik1.mp3") << "nothing was opened anew";

    // The keeper brings the dummy device back at once, and the rest of the track is heard.
    ASSERT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }, std::chrono::seconds(3)));
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a device again";
    EXPECT_GE(platform::SoundDeviceTries(), 1);
    // About 0.5 s were left; from the beginning again it would take the full second.
    EXPECT_LT(std::chrono::steady_clock::now() - gone, std::chrono::milliseconds(850));
}

TEST_F(RowSoundTest, TheRowSoundIsHeardAgainOnceADeviceIsBack)
{
    PutMp3("intro.mp3", "long");
    TMediaPlayer player;
    StartIntro(player);
    TakeTheDeviceAway();
    // The sound is asked for again on each poll because a call made while there is no device is
    // dropped, not kept for later.
    EXPECT_TRUE(WaitFor([] {
        PlayRowSound();
        return platform::SoundFilePlaying();
    }));
    EXPECT_TRUE(WaitFor([] { return !platform::SoundFilePlaying(); })) << "the sound is played out";
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying) << "the intro plays on";
}

TEST_F(RowSoundTest, PlaysTheRowSoundFile)
{
    WriteToneWav(Res("s1.wav").string(), 0.3);
    platform::PreloadSoundFile(RowSound);
    ASSERT_TRUE(WaitFor([] { return platform::SoundFileState(RowSound) == platform::EffectState::Loaded; }));
    PlayRowSound();
    EXPECT_TRUE(platform::SoundFilePlaying());
    EXPECT_TRUE(WaitFor([] { return !platform::SoundFilePlaying(); }));
}

TEST_F(RowSoundTest, AMissingOrBrokenFilePlaysTheBuiltInSoundWithoutError)
{
    // The empty string means that no file is written, so the first round has no s1.wav and the
    // second has a broken one. The order matters, as a file once written stays for the later
    // rounds.
    for (const char* content : {"", "RIFF but not really a wave file"}) {
        if (*content != '\0')
            PutBytes("s1.wav", content);
        EXPECT_NO_THROW(PlayRowSound());
        EXPECT_TRUE(platform::SoundFilePlaying()) << (*content ? "broken file" : "missing file");
    }
}

TEST_F(RowSoundTest, ANewCallCutsOffTheSoundStillPlaying)
{
    WriteToneWav(Res("long.wav").string(), 3.0);
    WriteToneWav(Res("s1.wav").string(), 0.2);
    platform::PreloadSoundFile("res\\long.wav");
    platform::PreloadSoundFile(RowSound);
    // Both must be loaded before either is played, so that load time does not blur the timing
    // below.
    ASSERT_TRUE(WaitFor([] {
        return platform::SoundFileState("res\\long.wav") == platform::EffectState::Loaded
            && platform::SoundFileState(RowSound) == platform::EffectState::Loaded;
    }));
    platform::PlaySoundFile("res\\long.wav");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // About 2.9 s of the long sound are left here and the new one lasts 0.2 s, so silence within
    // 1.5 s shows that the old one was cut off and not mixed in.
    PlayRowSound();
    // The short sound ends well before the long one would have.
    EXPECT_TRUE(WaitFor([] { return !platform::SoundFilePlaying(); }, std::chrono::milliseconds(1500)));
}

} // namespace
} // namespace kolvain::test
