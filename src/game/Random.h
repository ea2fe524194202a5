// The one pseudo-random source shared by the pieces and the stars.
#pragma once

#include <cstdint>

namespace kolvain {

// A 64-bit linear congruential generator kept as two 32-bit words. The plain
// draw steps only the low word; the bounded draw steps the whole 64-bit state.
// Both sequences are part of the game: a seed fixes every piece and every star.
class Random {
public:
    // The process starts with the generator seeded with 1.
    Random() noexcept { Seed(1); }

    void Seed(std::uint32_t seed) noexcept
    {
        low_ = seed;
        high_ = 0;
        static_cast<void>(Draw());
    }

    // 0 to 32767, from bits 16 to 30 of the new low word.
    int Draw() noexcept
    {
        low_ = low_ * Multiplier + 1u;
        return static_cast<int>((low_ >> 16) & 0x7FFFu);
    }

    // 0 to n - 1 (0 when n is 0), from the new high word with its top bit cleared.
    std::uint32_t Below(std::uint32_t n) noexcept
    {
        std::uint64_t state = (std::uint64_t{high_} << 32) | low_;
        state = state * Multiplier + 1u;
        low_ = static_cast<std::uint32_t>(state);
        high_ = static_cast<std::uint32_t>(state >> 32);
        return n == 0 ? 0 : (high_ & 0x7FFFFFFFu) % n;
    }

    std::uint32_t Low() const noexcept { return low_; }
    std::uint32_t High() const noexcept { return high_; }

private:
    static constexpr std::uint32_t Multiplier = 22695477u;
    std::uint32_t low_ = 0;
    std::uint32_t high_ = 0;
};

} // namespace kolvain
