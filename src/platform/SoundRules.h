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

// The bytes of one second of a file's music, by the head of its first MPEG audio frame (found
// as IsMp3 finds it, after an ID3v2 tag): Layer III of MPEG-1, 2 and 2.5. 0 when that is not
// known: another layer, a free-format or reserved bitrate or version, or the head not come yet.
// A VBR file's first frame (its Xing or Info frame) says a bitrate at least its average, often
// more: the music is taken for faster than it is, which only ever waits longer.
std::uint32_t Mp3BytesPerSecond(const ReadAt& read);

// How a file fetched over a network has come so far; 0 for what is not known.
struct Arrival {
    std::uint64_t arrived = 0;            // bytes come so far
    std::uint64_t size = 0;               // the whole file's, as the server said it
    std::uint64_t elapsedMs = 0;          // since its first byte came
    std::uint32_t musicBytesPerSecond = 0; // Mp3BytesPerSecond
};

// The player a track that comes over a network gets, once its file has been found an MP3: one
// that plays while the rest comes (where the page can feed a player as the bytes arrive) as soon
// as at least this much has come, about two seconds of the music, and, where the file's size and
// its music's bitrate are known, the rest comes in time at the rate the file has come so far;
// else one of the whole file, once it is there. None before the MP3 check has passed: a file
// that is none never reaches a player.
inline constexpr std::uint64_t StreamAfterBytes = 32 * 1024;
// In time: the rest comes within this share of the music's time, played from its start. Played
// from its start, the music reaches the file's end last and the rest's last byte comes last, so
// at a steady rate slower than the music's the end is the one place it could catch up.
inline constexpr double StreamMargin = 0.8;
enum class TrackPlayer { None, Streamed, Whole };

constexpr bool ComesInTime(const Arrival& a) noexcept
{
    if (a.size == 0 || a.musicBytesPerSecond == 0 || a.elapsedMs == 0 || a.arrived == 0 || a.arrived >= a.size)
        return true;
    const double restSeconds = static_cast<double>(a.size - a.arrived) * static_cast<double>(a.elapsedMs) /
                               1000.0 / static_cast<double>(a.arrived);
    const double musicSeconds = static_cast<double>(a.size) / a.musicBytesPerSecond;
    return restSeconds <= StreamMargin * musicSeconds;
}

constexpr TrackPlayer PlayerFor(bool foundMp3, bool whole, const Arrival& arrival, bool canStream) noexcept
{
    if (!foundMp3)
        return TrackPlayer::None;
    if (whole)
        return TrackPlayer::Whole;
    return canStream && arrival.arrived >= StreamAfterBytes && ComesInTime(arrival) ? TrackPlayer::Streamed
                                                                                    : TrackPlayer::None;
}

// What waits for a network or a sound output to come back is tried again this often.
inline constexpr std::chrono::milliseconds SoundRetryEvery{1000};

} // namespace kolvain::platform
