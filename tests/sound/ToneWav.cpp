// Writes the tone fixtures; also the build's source for the MP3 fixture.
#include "ToneWav.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "Wav.h"

namespace kolvain::test {

void WriteToneWav(const std::string& path, double seconds, double hz)
{
    constexpr int rate = 44100;
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    composer::WriteWav(path, samples, rate);
}

} // namespace kolvain::test
