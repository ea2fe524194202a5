// Tiny WAV fixtures for the sound tests: a plain tone, written on the spot.
#pragma once

#include <string>

namespace kolvain::test {

// 16-bit mono 44.1 kHz sine of `hz`, `seconds` long, at half of full scale.
void WriteToneWav(const std::string& path, double seconds, double hz = 440.0);

} // namespace kolvain::test
