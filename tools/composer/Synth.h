// Turns a piece into samples: one oscillator and envelope per note, summed.
#pragma once

#include <vector>

#include "Score.h"

namespace composer {

inline constexpr int SampleRate = 44100;

// Mono samples of the whole piece, unscaled.
std::vector<float> Render(const Piece& piece);

// Brings the samples to `rms` and rounds off any peak above 0.7 so nothing
// goes past -1 dBFS.
void Master(std::vector<float>& samples, double rms);

} // namespace composer
