// A machine with no usable sound device: the game goes on, opening music says why not.
#include <string>

#include <gtest/gtest.h>

#include "SoundTest.h"
#include "sound/Music.h"

namespace kolvain::test {
namespace {

using NoDeviceTest = SoundTest;

TEST_F(NoDeviceTest, OpeningMusicSaysThereIsNoSoundDevice)
{
    PutShortMp3("intro.mp3");
    TMediaPlayer player;
    const std::string message = ErrorOf([&] { StartIntro(player); });
    EXPECT_NE(message.find("\"res/intro.mp3\""), std::string::npos) << message;
    EXPECT_NE(message.find("no sound device"), std::string::npos) << message;
    EXPECT_FALSE(player.IsOpen());
}

TEST_F(NoDeviceTest, TheRowSoundAndTheMusicCheckStayQuiet)
{
    TMediaPlayer player;
    EXPECT_NO_THROW(PlayRowSound());
    EXPECT_FALSE(platform::SoundFilePlaying());
    EXPECT_NO_THROW(MusicCheck(player, "1"));
}

} // namespace
} // namespace kolvain::test
