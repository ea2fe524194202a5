// A look at a sound: its waveform over its spectrogram, as a PPM image.
#pragma once

#include <string>

#include "Wav.h"

namespace composer {

// `seconds` of `sound` from `from`: waveform on top, then frequency (40 Hz to
// 16 kHz, logarithmic, low at the bottom) against time.
void WritePicture(const Sound& sound, double from, double seconds, const std::string& ppmPath);

} // namespace composer
