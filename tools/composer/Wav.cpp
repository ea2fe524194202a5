// Little-endian RIFF reading and writing, no more of the format than we use.
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace composer {
namespace {

void Put(std::ofstream& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((v >> (8 * i)) & 0xFFu));
}

std::uint32_t Get(const std::vector<char>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(b.at(at + static_cast<std::size_t>(i)))) << (8 * i);
    return v;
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
        Put(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))), 2);
    }
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

Sound ReadWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 12 || std::string(b.data(), 4) != "RIFF" || std::string(b.data() + 8, 4) != "WAVE")
        throw std::runtime_error(path + " is not a WAV file");
    Sound sound;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.data() + at, 4);
        const std::uint32_t size = Get(b, at + 4, 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            sound.channels = static_cast<int>(Get(b, body + 2, 2));
            sound.rate = static_cast<int>(Get(b, body + 4, 4));
            bits = static_cast<int>(Get(b, body + 14, 2));
        } else if (id == "data") {
            if (bits != 16)
                throw std::runtime_error(path + ": only 16-bit PCM is read");
            const std::size_t end = std::min(b.size(), body + size);
            for (std::size_t i = body; i + 1 < end; i += 2) {
                const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(Get(b, i, 2)));
                sound.samples.push_back(static_cast<float>(v / 32768.0));
            }
            return sound;
        }
        at = body + size + (size & 1u);
    }
    throw std::runtime_error(path + " has no sound data");
}

} // namespace composer
