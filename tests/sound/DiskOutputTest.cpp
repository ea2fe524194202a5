// What reaches the speaker, through SDL's disk audio driver writing to a file.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTest.h"
#include "ToneWav.h"
#include "sound/Music.h"
#include "toolkit/MediaPlayer.h"

namespace kolvain::test {
namespace {

class DiskOutputTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        output_ = (dir_ / "speaker.raw").string();
        ::setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    }

    // Largest absolute sample written so far (signed 16-bit, as the device is opened).
    int Loudest()
    {
        CloseAudio(); // flushes and closes the file
        std::ifstream in(output_, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        int loudest = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<std::uint8_t>(bytes[i]);
            const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
            const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
        }
        EXPECT_GT(bytes.size(), 0u) << "the disk driver wrote nothing";
        return loudest;
    }

    std::string output_;
};

void Listen()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST_F(DiskOutputTest, AnOpenTrackThatIsNotPlayedIsSilent)
{
    PutShortMp3("intro.mp3");
    TMediaPlayer player;
    player.FileName = "res\\intro.mp3";
    player.Open();
    Listen();
    EXPECT_EQ(Loudest(), 0);
}

TEST_F(DiskOutputTest, TheIntroIsHeard)
{
    PutShortMp3("intro.mp3");
    TMediaPlayer player;
    StartIntro(player);
    Listen();
    EXPECT_GT(Loudest(), 3000); // the fixture tone peaks at half of full scale
}

TEST_F(DiskOutputTest, TheBuiltInRowSoundIsHeard)
{
    PlayRowSound(); // there is no res/s1.wav
    Listen();
    const int loudest = Loudest();
    EXPECT_GT(loudest, 1000);
    EXPECT_LT(loudest, 9000); // a quarter of full scale
}

TEST_F(DiskOutputTest, TheRowSoundFileIsHeardOnceLoaded)
{
    WriteToneWav(Res("s1.wav").string(), 0.3); // half of full scale, louder than the beep
    PreloadSoundFile(RowSound);
    ASSERT_TRUE(WaitFor([] { return SoundFileState(RowSound) == TSoundFileState::Loaded; }));
    PlayRowSound();
    Listen();
    EXPECT_GT(Loudest(), 15000);
}

TEST_F(DiskOutputTest, TheRowSoundIsAddedToTheMusic)
{
    PutMp3("intro.mp3", "long");
    WriteToneWav(Res("s1.wav").string(), 0.3, 660.0);
    TMediaPlayer player;
    StartIntro(player);
    ASSERT_TRUE(WaitFor([] { return SoundFileState(RowSound) == TSoundFileState::Loaded; }));
    PlayRowSound();
    Listen();
    // Two tones at half of full scale each: their peaks add up beyond either alone.
    EXPECT_GT(Loudest(), 20000);
}

} // namespace
} // namespace kolvain::test
