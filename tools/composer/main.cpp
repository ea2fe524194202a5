// kolvain-composer: writes the game's soundtrack and describes its tracks.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "Arranger.h"
#include "Synth.h"
#include "Wav.h"

namespace {

using namespace composer;

constexpr double ShortestTrack = 30.0; // seconds: long enough that a loop is not a nag
constexpr double LongestTrack = 90.0;  // short enough that the level's own track comes round

int Usage()
{
    std::fputs("usage: kolvain-composer intro OUT.wav\n"
               "       kolvain-composer level N OUT.wav\n"
               "       kolvain-composer row OUT.wav\n"
               "       kolvain-composer describe N...   (0 is the intro)\n",
               stderr);
    return 2;
}

// Music outside the two limits is refused before anything is rendered, so no file is opened for
// it; exactly 30 or 90 seconds passes. The row sound comes with `music` false and may be shorter.
void Write(const Piece& piece, const std::string& path, bool music)
{
    if (music && (piece.seconds < ShortestTrack || piece.seconds > LongestTrack))
        throw std::runtime_error(path + ": a track of " + std::to_string(piece.seconds) + " s");
    std::vector<float> samples = Render(piece);
    // Mastering measures the RMS of the whole buffer, so it has to follow rendering, and it must
    // precede WriteWav, which would clip unscaled peaks at full scale.
    Master(samples, piece.level);
    WriteWav(path, samples, SampleRate);
}

Style StyleOf(int level)
{
    return level == 0 ? IntroStyle() : LevelStyle(level);
}

// atoi gives 0 for text that starts with no number, so "abc" is refused just as "0" is.
int Level(const char* text)
{
    const int level = std::atoi(text);
    if (level < 1)
        throw std::runtime_error(std::string("not a level: ") + text);
    return level;
}

// Arranges the track but renders nothing, so a length that Write would refuse is still printed
// here.
void Describe(int level)
{
    const Style s = StyleOf(level);
    const Piece p = Arrange(s);
    std::printf("%-9s %3.0f bpm  %-2s %-14s energy %.2f  %d sections  %5.1f s  %zu notes\n", s.name.c_str(), s.bpm,
                NoteName(s.tonic), s.mode.name, s.energy, s.sections, p.seconds, p.notes.size());
}

// Each command is matched with its word count, so `level 3` without a path ends in the usage text.
// `describe` skips Level's check because 0 must reach the intro.
int Run(const std::vector<std::string>& a)
{
    if (a.size() == 2 && a[0] == "intro")
        Write(Arrange(IntroStyle()), a[1], true);
    else if (a.size() == 3 && a[0] == "level")
        Write(Arrange(LevelStyle(Level(a[1].c_str()))), a[2], true);
    else if (a.size() == 2 && a[0] == "row")
        Write(RowSound(), a[1], false);
    else if (a.size() >= 2 && a[0] == "describe")
        for (std::size_t i = 1; i < a.size(); ++i)
            Describe(std::atoi(a[i].c_str()));
    else
        return Usage();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Failures thrown below end here with exit code 1; a malformed command line returns 2 instead.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kolvain-composer: %s\n", e.what());
        return 1;
    }
}
