// Little-endian RIFF writing, no more of the format than we use.
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace composer {
namespace {

// Sends the low `bytes` bytes of `v`, least significant first, whatever the host's own byte order:
// 44100 is 0xAC44, so in four bytes it goes out as 44 AC 00 00.
void Put(std::ofstream& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

} // namespace

void WriteWav(const std::string& path, const std::vector<float>& mono, int rate)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    const auto bytes = static_cast<std::uint32_t>(mono.size() * 2);
    const auto r = static_cast<std::uint32_t>(rate);
    out.write("RIFF", 4);
    // RIFF counts what follows this field: 36 more header bytes, then the samples.
    Put(out, 36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2); // PCM
    Put(out, 1, 2); // mono
    Put(out, r, 4);
    Put(out, r * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, bytes, 4);
    for (float s : mono) {
        const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * 32767.0);
        // Going through 16 bits keeps the two's complement pattern of negative samples: -1.0
        // becomes -32767, or 0x8001, written as 01 80.
        Put(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))), 2);
    }
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace composer
