// The sound rules every back end keeps alike: which files are MP3s (whole, and while they arrive),
// the stand-in beep, when a row sound that failed is tried again, and what a fetch's answer or a
// player's error means for a file that comes over a network. Built into every back end's tests (Linux, Windows under
// Wine, the web under Node.js), as each back end plays by them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundRules.h"

namespace kolvain::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An ID3v2 tag's ten bytes for a body of `size` bytes (syncsafe), with a footer when asked.
Bytes Tag(std::uint32_t size, bool footer = false)
{
    return {'I', 'D', '3', 4, 0, static_cast<std::uint8_t>(footer ? 0x10 : 0), static_cast<std::uint8_t>(size >> 21 & 0x7F),
            static_cast<std::uint8_t>(size >> 14 & 0x7F), static_cast<std::uint8_t>(size >> 7 & 0x7F),
            static_cast<std::uint8_t>(size & 0x7F)};
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Bytes Layer3 = {0xFF, 0xFB, 0x90, 0x64}; // MPEG-1 layer III
const Bytes Layer1 = {0xFF, 0xFE, 0x90, 0x64}; // MPEG-1 layer I
const Bytes Mpeg25 = {0xFF, 0xE3, 0x90, 0x64}; // MPEG 2.5 layer III
const Bytes NoLayer = {0xFF, 0xF9, 0x90, 0x64}; // layer bits 00: reserved
const Bytes TenBits = {0xFF, 0xDB, 0x90, 0x64}; // one sync bit short

struct Case {
    const char* what;
    Bytes file;
    bool mp3;
};

class Mp3Rule : public ::testing::TestWithParam<Case> {};

// Reads the first `there` bytes of the file (all of it by default), noting where it was asked.
ReadAt Reader(const Bytes& file, std::vector<std::uint64_t>& asked, std::size_t there = SIZE_MAX)
{
    return [&file, &asked, there](std::uint64_t offset, std::uint8_t* to, std::size_t size) -> std::size_t {
        asked.push_back(offset);
        const std::size_t end = std::min(there, file.size());
        if (offset >= end)
            return 0;
        const auto at = static_cast<std::size_t>(offset);
        const std::size_t n = std::min(size, end - at);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), n, to);
        return n;
    };
}

TEST_P(Mp3Rule, TellsAnMp3FromWhatIsNone)
{
    std::vector<std::uint64_t> asked;
    EXPECT_EQ(IsMp3(Reader(GetParam().file, asked)), GetParam().mp3);
    EXPECT_LE(asked.size(), 2u) << "the head and, after a tag, the audio's first bytes: never the whole file";
}

TEST_P(Mp3Rule, WhileTheFileArrivesTellsOnlyWhatItsBytesSoFarSettle)
{
    const Bytes& file = GetParam().file;
    const Mp3Check final = GetParam().mp3 ? Mp3Check::Yes : Mp3Check::No;
    std::vector<std::uint64_t> asked;
    EXPECT_EQ(CheckMp3(Reader(file, asked), true), final) << "the whole file is always decided";
    bool decided = false;
    for (std::size_t there = 0; there <= file.size(); ++there) {
        const Mp3Check soFar = CheckMp3(Reader(file, asked, there), false);
        if (soFar == Mp3Check::Undecided) {
            EXPECT_FALSE(decided) << "decided before " << there << " bytes, and not with them";
            continue;
        }
        decided = true;
        EXPECT_EQ(soFar, final) << "with " << there << " of " << file.size() << " bytes";
    }
}

TEST(Mp3Rule, AFileStillArrivingIsUndecidedUntilItsTagAndFrameHaveCome)
{
    const Bytes file = Join({Tag(300), Bytes(300, 0), Layer3});
    std::vector<std::uint64_t> asked;
    EXPECT_EQ(CheckMp3(Reader(file, asked, 0), false), Mp3Check::Undecided);
    EXPECT_EQ(CheckMp3(Reader(file, asked, 200), false), Mp3Check::Undecided);
    EXPECT_EQ(CheckMp3(Reader(file, asked, 311), false), Mp3Check::Undecided) << "one byte of the sync";
    EXPECT_EQ(CheckMp3(Reader(file, asked, 312), false), Mp3Check::Yes);
    const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
    EXPECT_EQ(CheckMp3(Reader(text, asked, 2), false), Mp3Check::Undecided) << "too short for a tag's head";
    EXPECT_EQ(CheckMp3(Reader(text, asked, 10), false), Mp3Check::No) << "a head that is neither tag nor frame settles it";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Mp3Rule,
    ::testing::Values(
        Case{"frame_layer_3", Layer3, true}, Case{"frame_layer_1", Layer1, true}, Case{"frame_mpeg_2_5", Mpeg25, true},
        Case{"frame_sync_only", {0xFF, 0xFB}, true}, Case{"reserved_layer", NoLayer, false},
        Case{"sync_one_bit_short", TenBits, false}, Case{"empty", {}, false}, Case{"one_byte", {0xFF}, false},
        Case{"wav", {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E'}, false},
        Case{"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, false},
        Case{"tag_then_frame", Join({Tag(5), Bytes(5, 0), Layer3}), true},
        Case{"tag_of_seven_bit_bytes", Join({Tag(300), Bytes(300, 0), Layer3}), true},
        Case{"tag_with_footer", Join({Tag(4, true), Bytes(4, 0), Bytes(10, 0), Layer3}), true},
        Case{"footer_not_skipped_is_none", Join({Tag(4), Bytes(4, 0), Bytes(10, 0), Layer3}), false},
        Case{"tag_with_nothing_after", Tag(0), false}, Case{"tag_then_reserved_layer", Join({Tag(2), Bytes(2, 0), NoLayer}), false},
        Case{"tag_then_garbage", Join({Tag(3), Bytes(3, 0), Bytes{'a', 'b', 'c', 'd'}}), false},
        Case{"tag_longer_than_file", Join({Tag(1000), Layer3}), false},
        Case{"frame_inside_tag_only", Join({Tag(4), Layer3}), false}, Case{"short_tag", {'I', 'D', '3', 4, 0}, false},
        Case{"frame_one_byte_late", Join({Bytes{0}, Layer3}), false}),
    [](const ::testing::TestParamInfo<Case>& named) { return std::string(named.param.what); });

TEST(Beep, IsAFadingTwoToneChirpOf120Milliseconds)
{
    for (const int rate : {44100, 48000}) {
        const int frames = BeepFrames(rate);
        EXPECT_EQ(frames, rate * 120 / 1000);
        double loudest = 0;
        for (int i = 0; i < frames; ++i)
            loudest = std::max(loudest, std::abs(BeepSample(i, rate)));
        EXPECT_GT(loudest, 0.2);
        EXPECT_LE(loudest, 0.25);
        EXPECT_NEAR(BeepSample(frames - 1, rate), 0.0, 0.001) << "faded out at its end";
        // The first half at 880 Hz, the second at 1320: counted by the rising zero crossings.
        const auto crossings = [&](int from, int to) {
            int n = 0;
            for (int i = from + 1; i < to; ++i)
                n += BeepSample(i - 1, rate) < 0 && BeepSample(i, rate) >= 0 ? 1 : 0;
            return n;
        };
        EXPECT_NEAR(crossings(0, frames / 2), 880 * 0.06, 1.5) << rate;
        EXPECT_NEAR(crossings(frames / 2, frames), 1320 * 0.06, 1.5) << rate;
    }
}

TEST(EffectRetry, AFailedRowSoundIsTriedAgainAfterFiveSeconds)
{
    using std::chrono::milliseconds;
    EXPECT_FALSE(EffectRetryDue(milliseconds(0)));
    EXPECT_FALSE(EffectRetryDue(milliseconds(4999)));
    EXPECT_TRUE(EffectRetryDue(milliseconds(5000)));
    EXPECT_TRUE(EffectRetryDue(milliseconds(60000)));
}

TEST(FetchAnswer, OnlyNotFoundAndGoneMeanTheFileIsMissing)
{
    for (const int status : {404, 410})
        EXPECT_TRUE(FileMissing(status)) << status;
    // Whatever else a server says instead of the file passes: an overloaded or mending server,
    // a gateway that lost its way, a refusal of the moment.
    for (const int status : {400, 401, 403, 408, 429, 500, 502, 503, 504, 0})
        EXPECT_FALSE(FileMissing(status)) << status;
}

struct PlayerError {
    const char* what;
    bool foundMp3;
    bool played;
    bool outputAway;
    const char* message;
    bool outputs;
};

class OutputRule : public ::testing::TestWithParam<PlayerError> {};

TEST_P(OutputRule, TellsALostOutputFromABrokenFile)
{
    const PlayerError& e = GetParam();
    EXPECT_EQ(OutputLost(e.foundMp3, e.played, e.outputAway, e.message), e.outputs);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, OutputRule,
    ::testing::Values(PlayerError{"played_mp3", true, true, false, "", true},
                      PlayerError{"played_mp3_renderer_error", true, true, false, "PipelineStatus::AUDIO_RENDERER_ERROR", true},
                      PlayerError{"unplayed_mp3_broken", true, false, false, "DEMUXER_ERROR_COULD_NOT_OPEN", false},
                      PlayerError{"unplayed_mp3_no_message", true, false, false, "", false},
                      PlayerError{"unplayed_mp3_while_the_output_is_away", true, false, true, "audio render error", true},
                      PlayerError{"sink_before_playing", true, false, false, "OnMediaSinkAudioError", true},
                      PlayerError{"sink_in_capitals", false, false, false, "AUDIO SINK GONE", true},
                      PlayerError{"played_but_never_checked", false, true, false, "decode", false},
                      PlayerError{"never_checked_while_the_output_is_away", false, false, true, "decode", false}),
    [](const ::testing::TestParamInfo<PlayerError>& named) { return std::string(named.param.what); });

} // namespace
} // namespace kolvain::platform
