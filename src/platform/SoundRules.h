// The sound rules every back end keeps alike, whatever plays the sound: what counts as an MP3,
// the stand-in beep of a row sound that is not there, and when a row sound that failed to load is
// tried again. Standard C++ only: the back ends read the bytes and play the samples.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace kolvain::platform {

// Copies up to `size` bytes of a file from `offset` into `to`: how many there were.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* to, std::size_t size)>;

// Whether a file is MPEG audio as the music player takes it: an ID3v2 tag at its start skipped
// (ten bytes, its syncsafe size, and ten more for a footer), then a frame's sync (eleven set
// bits) with a layer other than the reserved 00. A tag with no audio after it is none.
bool IsMp3(const ReadAt& read);

// The stand-in beep: 120 ms of a soft two-tone chirp, fading out, at `rate` frames a second.
int BeepFrames(int rate) noexcept;
// Its sample `i` of BeepFrames(rate), from -0.25 to 0.25.
double BeepSample(int i, int rate) noexcept;

// A row sound that did not load is tried again on a later call, but not more often than this:
// it may turn up, and a broken one is not read on every row.
inline constexpr std::chrono::milliseconds EffectRetryAfter{5000};

// Whether a load that failed `sinceFailure` ago is to be tried again now.
constexpr bool EffectRetryDue(std::chrono::milliseconds sinceFailure) noexcept
{
    return sinceFailure >= EffectRetryAfter;
}

} // namespace kolvain::platform
