// The character of one track: tempo, key, mode, chords and how lively it is.
#pragma once

#include <cstdint>
#include <string>

#include "Harmony.h"

namespace composer {

struct Style {
    std::string name;
    std::uint64_t seed = 0; // everything else about the track is drawn from this
    double bpm = 120.0;
    int tonic = 60; // MIDI note of the melody's tonic
    Mode mode = Modes[0];
    Progression verse{};
    Progression chorus{};
    Progression bridge{};
    double energy = 0.0; // 0 calm, 1 the wildest level
    int sections = 4;    // of eight bars each
    double leadDuty = 0.5;
};

// Calm, slow, no drums: what plays before the game starts and while it waits.
Style IntroStyle();
// Each level its own key, mode, chords and tempo; faster and busier as levels rise.
Style LevelStyle(int level);

// Eight bars of four beats; the piece adds a closing bar and a tail.
double SectionSeconds(const Style& style);

} // namespace composer
