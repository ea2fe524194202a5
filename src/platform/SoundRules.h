// The sound rules every back end keeps alike, whatever plays the sound: what counts as an MP3,
// the stand-in beep of a row sound that is not there, and when a row sound that failed to load is
// tried again; and, for the back end whose files come over a network (the page's), what a failed
// fetch or a player's error means and how often what waits is tried again. Standard C++ only: the
// back ends read the bytes and play the samples.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kolvain::platform {

// Copies up to `size` bytes of a file from `offset` into `to`: how many there were.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::uint8_t* to, std::size_t size)>;

// Whether a file is MPEG audio as the music player takes it: an ID3v2 tag at its start skipped
// (ten bytes, its syncsafe size, and ten more for a footer), then a frame's sync (eleven set
// bits) with a layer other than the reserved 00. A tag with no audio after it is none.
bool IsMp3(const ReadAt& read);

// The same rule on a file that is still arriving, of which `read` gives what has come so far:
// Undecided while the answer hangs on bytes yet to come, and never once the whole file is there.
enum class Mp3Check { Yes, No, Undecided };
Mp3Check CheckMp3(const ReadAt& read, bool whole);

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

// A music file fetched over a network whose server answered with this status instead of the file
// is missing, as a file not found on a disk is (404 Not Found, 410 Gone): any other answer, as a
// fetch that failed, is the network's, which passes, and the file is fetched again.
constexpr bool FileMissing(int status) noexcept
{
    return status == 404 || status == 410;
}

// Whether a player's error on a track is the sound output's, gone for a while, rather than the
// file's: a browser may tell both with one code (a decoding error), so it is the output's when the
// track's file was found an MP3 and it has played already, or the output is known gone already,
// or when the error's message names the output (its "sink", in any case).
bool OutputLost(bool foundMp3, bool played, bool outputAway, std::string_view message) noexcept;

// What waits for a network or a sound output to come back is tried again this often.
inline constexpr std::chrono::milliseconds SoundRetryEvery{1000};

} // namespace kolvain::platform
