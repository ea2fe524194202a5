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

    // Every sample written so far (signed 16-bit, as the device is opened).
    std::vector<std::int16_t> Written()
    {
        platform::CloseAudio(); // flushes and closes the file
        std::ifstream in(output_, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::int16_t> samples;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<std::uint8_t>(bytes[i]);
            const auto hi = static_cast<std::uint8_t>(bytes[i + 1]);
            samples.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8))));
        }
        EXPECT_GT(bytes.size(), 0u) << "the disk driver wrote nothing";
        return samples;
    }

    // Largest absolute sample written so far.
    int Loudest()
    {
        int loudest = 0;
        for (const std::int16_t sample : Written())
            loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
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

// The decoder reads the file in blocks: a replay must start from the file's
// first byte again, not from where the last block left off.
TEST_F(DiskOutputTest, ATrackPlayedAgainAfterItsEndSoundsAsItDidTheFirstTime)
{
    PutMp3("tone.mp3", "second"); // larger than one block
    TMediaPlayer player;
    player.FileName = "res\\tone.mp3";
    player.Open();
    for (int time = 0; time < 2; ++time) {
        player.Play();
        ASSERT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }));
        Listen(); // silence between the two
    }
    // The runs of sound: from a non-zero sample to the last one before 0.1 s of silence.
    const std::vector<std::int16_t> samples = Written();
    constexpr std::size_t Gap = 4410;
    std::vector<std::vector<std::int16_t>> runs;
    std::size_t last = 0; // one past the last non-zero sample seen
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] == 0)
            continue;
        if (runs.empty() || i - last >= Gap)
            runs.emplace_back();
        else
            runs.back().insert(runs.back().end(), samples.begin() + static_cast<std::ptrdiff_t>(last),
                               samples.begin() + static_cast<std::ptrdiff_t>(i)); // the zeros in between
        runs.back().push_back(samples[i]);
        last = i + 1;
    }
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(runs[0].size(), 40000u); // about a second at 44.1 kHz
    EXPECT_TRUE(runs[0] == runs[1]) << runs[0].size() << " and " << runs[1].size() << " samples";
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
    platform::PreloadSoundFile(RowSound);
    ASSERT_TRUE(WaitFor([] { return platform::SoundFileState(RowSound) == platform::EffectState::Loaded; }));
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
    ASSERT_TRUE(WaitFor([] { return platform::SoundFileState(RowSound) == platform::EffectState::Loaded; }));
    PlayRowSound();
    Listen();
    // Two tones at half of full scale each: their peaks add up beyond either alone.
    EXPECT_GT(Loudest(), 20000);
}

} // namespace
} // namespace kolvain::test
