#include "platform/SoundRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace kolvain::platform {

namespace {

// Reads up to the four bytes of the first frame's head, where the audio starts: after an ID3v2
// tag at the file's start (ten bytes, its syncsafe size, and ten more for a footer), else at 0.
// How many there were.
std::size_t ReadFrameHead(const ReadAt& read, std::array<std::uint8_t, 4>& frame)
{
    std::array<std::uint8_t, 10> head{};
    const std::size_t got = read(0, head.data(), head.size());
    if (got == head.size() && head[0] == 'I' && head[1] == 'D' && head[2] == '3') {
        // The size leaves out the tag's own ten bytes and its footer's: seven bits a byte.
        std::uint64_t size = 0;
        for (std::size_t i = 6; i < 10; ++i)
            size = size << 7 | (head[i] & 0x7Fu);
        const bool footer = (head[5] & 0x10u) != 0;
        return read(10 + size + (footer ? 10 : 0), frame.data(), frame.size());
    }
    const std::size_t n = std::min(got, frame.size());
    std::copy_n(head.begin(), n, frame.begin());
    return n;
}

// Eleven set bits, then a layer other than the reserved 00.
bool FrameSync(const std::array<std::uint8_t, 4>& frame) noexcept
{
    return frame[0] == 0xFF && (frame[1] & 0xE0) == 0xE0 && (frame[1] & 0x06) != 0;
}

} // namespace

bool IsMp3(const ReadAt& read)
{
    std::array<std::uint8_t, 4> frame{};
    return ReadFrameHead(read, frame) >= 2 && FrameSync(frame);
}

std::uint32_t Mp3BytesPerSecond(const ReadAt& read)
{
    std::array<std::uint8_t, 4> frame{};
    if (ReadFrameHead(read, frame) < 3 || !FrameSync(frame))
        return 0;
    const unsigned version = frame[1] >> 3 & 3u; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5, 1 reserved
    const unsigned layer = frame[1] >> 1 & 3u;   // 1 Layer III
    const unsigned index = frame[2] >> 4;        // 0 free format, 15 reserved
    if (version == 1 || layer != 1 || index == 0 || index == 15)
        return 0;
    // Kilobits a second by index, Layer III.
    constexpr std::array<std::uint16_t, 15> mpeg1{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    constexpr std::array<std::uint16_t, 15> mpeg2{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    return (version == 3 ? mpeg1 : mpeg2)[index] * 1000u / 8u;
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
