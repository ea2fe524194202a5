// Writes the tone fixtures; also the build's source for the MP3 fixture.
#include "ToneWav.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace kolvain::test {
namespace {

void Put32(std::ofstream& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

void Put16(std::ofstream& out, std::uint16_t v)
{
    out.put(static_cast<char>(v & 0xFFu));
    out.put(static_cast<char>(v >> 8));
}

} // namespace

void WriteToneWav(const std::string& path, double seconds, double hz)
{
    constexpr std::uint32_t rate = 44100;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write("RIFF", 4);
    Put32(out, 36 + frames * 2);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, rate);
    Put32(out, rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = 0.5 * std::sin(2.0 * std::numbers::pi * hz * i / rate);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767.0)));
    }
}

} // namespace kolvain::test
