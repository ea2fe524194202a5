// The soundtrack's promises: lengths, rising liveliness, distinct tracks, safe levels.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "Arranger.h"
#include "Synth.h"
#include "Wav.h"

namespace composer {
namespace {

// Checks the composed soundtrack from notes down to file bytes. Arrange turns a style into a
// Piece, Render turns the Piece into samples, and Master then adjusts those in place to the
// piece's level. The tests of length, tempo and note density stop at the Piece, while those of
// loudness, pitch and repeatability go on to the samples. Level 0 stands for the intro, and the
// WAV tests write fixed samples instead of composed ones.
constexpr int LevelTracks = 30;

Style StyleOf(int level)
{
    return level == 0 ? IntroStyle() : LevelStyle(level);
}

double NotesPerSecond(int level)
{
    const Piece p = Arrange(StyleOf(level));
    // Dividing by the length compares density, so a longer track does not count as busier just for
    // having more notes.
    return static_cast<double>(p.notes.size()) / p.seconds;
}

std::vector<float> Mastered(const Piece& piece)
{
    std::vector<float> samples = Render(piece);
    Master(samples, piece.level);
    return samples;
}

TEST(Soundtrack, EveryTrackLastsThirtyToNinetySeconds)
{
    for (int level = 0; level <= LevelTracks; ++level) {
        const double seconds = Arrange(StyleOf(level)).seconds;
        EXPECT_GE(seconds, 30.0) << StyleOf(level).name;
        EXPECT_LE(seconds, 90.0) << StyleOf(level).name;
    }
}

TEST(Soundtrack, LaterLevelsAreFasterAndBusier)
{
    EXPECT_LT(IntroStyle().bpm, LevelStyle(1).bpm);
    // Compares levels five apart, from 1 with 6 up to 25 with 30, so neighbouring levels may share
    // a tempo.
    for (int level = 1; level + 5 <= LevelTracks; ++level)
        EXPECT_LT(LevelStyle(level).bpm, LevelStyle(level + 5).bpm) << level;
    EXPECT_GT(NotesPerSecond(30), 2.0 * NotesPerSecond(1));
    EXPECT_GT(NotesPerSecond(15), NotesPerSecond(1));
    EXPECT_LT(NotesPerSecond(0), NotesPerSecond(1));
}

TEST(Soundtrack, EveryTrackIsItsOwnPiece)
{
    std::set<std::string> seen;
    for (int level = 0; level <= LevelTracks; ++level) {
        std::string fingerprint;
        for (const Note& n : Arrange(StyleOf(level)).notes) {
            char note[48];
            // Only start and pitch count, rounded to 0.0001 and 0.1: two tracks that differ by
            // less, or only in other fields of their notes, are taken as the same piece.
            std::snprintf(note, sizeof note, "%.4f:%.1f;", n.start, n.pitch);
            fingerprint += note;
        }
        EXPECT_TRUE(seen.insert(fingerprint).second) << StyleOf(level).name << " repeats an earlier track";
    }
}

TEST(Soundtrack, TheSameLevelComposesTheSameSamples)
{
    EXPECT_EQ(Mastered(Arrange(LevelStyle(7))), Mastered(Arrange(LevelStyle(7))));
}

TEST(Mastering, NoTrackClipsAndAllSitAtOneLevel)
{
    for (int level : {0, 1, 13, 30}) {
        const Piece piece = Arrange(StyleOf(level));
        const std::vector<float> samples = Mastered(piece);
        double peak = 0.0;
        double sum = 0.0;
        for (float s : samples) {
            peak = std::max(peak, static_cast<double>(std::abs(s)));
            sum += static_cast<double>(s) * s;
        }
        // The root mean square in decibels: a level of 0.1 gives -20 dB. The 0.5 dB allowed below
        // is about 6 percent in amplitude.
        const double rmsDb = 20.0 * std::log10(std::sqrt(sum / static_cast<double>(samples.size())));
        EXPECT_LE(peak, 0.8913) << "above -1 dBFS in " << StyleOf(level).name;
        EXPECT_NEAR(rmsDb, 20.0 * std::log10(piece.level), 0.5) << StyleOf(level).name;
    }
}

TEST(RowSound, IsShortAndBright)
{
    const Piece piece = RowSound();
    EXPECT_LT(piece.seconds, 0.5);
    const std::vector<float> samples = Mastered(piece);
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
    // Two crossings a cycle: the figure sits above 1 kHz.
    EXPECT_GT(crossings / 2.0 / piece.seconds, 1000.0);
}

TEST(Wav, IsSixteenBitMonoPcmRoundedAndClamped)
{
    const std::string path = ::testing::TempDir() + "composer-wav-bytes.wav";
    WriteWav(path, {-1.0f, -0.5f, 0.0f, 0.25f, 0.999f, 1.5f, -2.0f}, 22050);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // The lengths are given because the literals hold zero bytes, which would otherwise end them
    // early. Sizes are little-endian: the 14 data bytes are seven samples of two bytes, 0x32 is 36
    // + 14 = 50, and 22050 samples a second make 44100 bytes (0xAC44).
    const std::string expected = std::string("RIFF\x32\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24)
        + std::string("\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0data\x0E\0\0\0", 20)
        // -32767, -16384 (halves round away from zero), 0, 8192, 32734, then clamped to 32767 and -32767
        + std::string("\x01\x80\x00\xC0\x00\x00\x00\x20\xDE\x7F\xFF\x7F\x01\x80", 14);
    EXPECT_EQ(bytes, expected);
    std::remove(path.c_str());
}

TEST(Wav, AnUnwritablePathThrows)
{
    EXPECT_THROW(WriteWav("/nonexistent-dir/out.wav", {0.0f}, 44100), std::runtime_error);
}

} // namespace
} // namespace composer
