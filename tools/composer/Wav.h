// 16-bit PCM mono WAV files: the composer's hand-over to the encoder, and the sound tests' tones.
#pragma once

#include <string>
#include <vector>

namespace composer {

// Samples at full scale 1, clamped to it and rounded to 16 bits. Throws
// std::runtime_error when the file cannot be written.
void WriteWav(const std::string& path, const std::vector<float>& mono, int rate);

} // namespace composer
