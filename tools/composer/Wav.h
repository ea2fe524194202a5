// 16-bit PCM WAV files: written for the encoder, read back to measure.
#pragma once

#include <string>
#include <vector>

namespace composer {

struct Sound {
    int rate = 44100;
    int channels = 1;
    std::vector<float> samples; // interleaved, full scale is 1
};

// Throws std::runtime_error when the file cannot be written.
void WriteWav(const std::string& path, const std::vector<float>& mono, int rate);
// Reads 16-bit PCM only (what we write and what lame --decode gives).
Sound ReadWav(const std::string& path);

} // namespace composer
