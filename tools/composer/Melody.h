// Tunes made from a two-bar motif: stated, answered, stated again and closed.
#pragma once

#include <vector>

#include "Harmony.h"
#include "Random.h"

namespace composer {

inline constexpr int StepsPerBar = 16; // sixteenth notes in 4/4
inline constexpr int PhraseBars = 8;

struct MelodyNote {
    int step = 0;   // sixteenths from the phrase's start
    int steps = 1;  // how long it lasts
    int degree = 0; // scale degree above the tonic
};

using Line = std::vector<MelodyNote>;

// Degrees the tune keeps between, inclusive.
struct Range {
    int low = -2;
    int high = 7;
};

// Eight bars over `chords` (one per bar, played twice). Livelier tunes have
// more and shorter notes.
Line ComposePhrase(Dice& dice, const Progression& chords, double energy, Range range);

} // namespace composer
