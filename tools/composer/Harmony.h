// Scales, chords and the walk from scale degrees to MIDI notes.
#pragma once

#include <array>
#include <string>

namespace composer {

using Scale = std::array<int, 7>; // semitones above the tonic

struct Mode {
    const char* name;
    Scale steps;
};

inline constexpr std::array<Mode, 5> Modes{{
    {"major", {0, 2, 4, 5, 7, 9, 11}},
    {"minor", {0, 2, 3, 5, 7, 8, 10}},
    {"dorian", {0, 2, 3, 5, 7, 9, 10}},
    {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
    {"harmonic minor", {0, 2, 3, 5, 7, 8, 11}},
}};

// Degree 0 is the tonic at `tonic`; 7 is an octave up, -1 the step below.
inline int DegreeToMidi(const Scale& scale, int tonic, int degree)
{
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int index = degree - octave * 7;
    return tonic + 12 * octave + scale[static_cast<std::size_t>(index)];
}

// A triad stacked in thirds on `root`, as scale degrees.
inline std::array<int, 3> Triad(int root)
{
    return {root, root + 2, root + 4};
}

// True when the triad on `root` is major or minor in `scale`: no diminished
// or augmented chord sours the loop.
inline bool Consonant(const Scale& scale, int root)
{
    const auto at = [&](int d) { return scale[static_cast<std::size_t>(d % 7)] + (d >= 7 ? 12 : 0); };
    const int third = at(root + 2) - at(root);
    const int fifth = at(root + 4) - at(root);
    return (third == 3 || third == 4) && fifth == 7;
}

inline bool InTriad(int degree, int root)
{
    const int d = ((degree - root) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

using Progression = std::array<int, 4>; // chord roots as scale degrees, one per bar

inline const char* NoteName(int midi)
{
    static constexpr std::array<const char*, 12> names{"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    return names[static_cast<std::size_t>(((midi % 12) + 12) % 12)];
}

} // namespace composer
