#include "platform/SoundRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace kolvain::platform {

bool IsMp3(const ReadAt& read)
{
    std::array<std::uint8_t, 10> head{};
    const std::size_t got = read(0, head.data(), head.size());
    std::uint64_t audio = 0;
    if (got == head.size() && head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
        // The size leaves out the tag's own ten bytes and its footer's: seven bits a byte.
        std::uint64_t size = 0;
        for (std::size_t i = 6; i < 10; ++i)
            size = size << 7 | (head[i] & 0x7Fu);
        const bool footer = (head[5] & 0x10u) != 0;
        audio = 10 + size + (footer ? 10 : 0);
    }
    std::array<std::uint8_t, 2> sync{};
    if (audio == 0 && got >= sync.size()) {
        sync = {head[0], head[1]};
    } else if (audio == 0 || read(audio, sync.data(), sync.size()) != sync.size()) {
        return false;
    }
    // Eleven set bits, then a layer other than the reserved 00.
    return sync[0] == 0xFF && (sync[1] & 0xE0) == 0xE0 && (sync[1] & 0x06) != 0;
}

Mp3Check CheckMp3(const ReadAt& read, bool whole)
{
    // A read that comes up short of what was there to ask for leaves a "no" open while more is to come.
    bool short_ = false;
    const ReadAt noting = [&](std::uint64_t offset, std::uint8_t* to, std::size_t size) {
        const std::size_t got = read(offset, to, size);
        short_ = short_ || got < size;
        return got;
    };
    if (IsMp3(noting))
        return Mp3Check::Yes;
    return short_ && !whole ? Mp3Check::Undecided : Mp3Check::No;
}

bool OutputLost(bool foundMp3, bool played, bool outputAway, std::string_view message) noexcept
{
    if (foundMp3 && (played || outputAway))
        return true;
    constexpr std::string_view sink = "sink";
    const auto same = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    return std::search(message.begin(), message.end(), sink.begin(), sink.end(), same) != message.end();
}

int BeepFrames(int rate) noexcept
{
    return rate * 120 / 1000;
}

double BeepSample(int i, int rate) noexcept
{
    const int frames = BeepFrames(rate);
    const double t = static_cast<double>(i) / rate;
    const double hz = i < frames / 2 ? 880.0 : 1320.0;
    const double fade = 1.0 - static_cast<double>(i) / frames;
    return 0.25 * fade * std::sin(2.0 * std::numbers::pi * hz * t);
}

} // namespace kolvain::platform
