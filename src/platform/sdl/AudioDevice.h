// The one sound device: SDL's, opened on first use in our own format, and its keeper, which
// brings a lost device back. What plays on it is the mixer's (Mixer.h).
#pragma once

#include <string>

namespace kolvain::platform {

// The format everything is decoded and converted to; SDL converts for the device.
// One channel: the soundtrack and the effects are all mono.
inline constexpr int OutputRate = 44100;
// ~46 ms: a row sound waits at most this long for the next buffer. Half of
// it halves that wait but costs half as much CPU again on the audio thread:
// waking the thread costs about as much as decoding the music.
inline constexpr int OutputFrames = 2048;

// For a music open or play: "" when music can go on, otherwise why not. Brings
// up SDL's audio subsystem and the device the first time and after a failed
// try. Once the game has had a device, losing it (unplugged, its sound server
// restarted or quit) is not a failure: the keeper tries again on a thread of
// its own, about once a second, and the music stream plays on when it is back.
const std::string& OpenAudioOutput();
// For an effect: true when there is a device to hear it on now. Brings the
// device up the first time only: a failure stays until the next music open,
// so rows removed without a sound device do not probe the hardware each, and
// while a lost device is waited for, effects are dropped.
bool AudioOutputForEffect();
// Notices a device that has gone and hands it to the keeper. Cheap while the
// device is there: the music check asks on every gravity tick.
void CheckAudioOutput() noexcept;

// Holds the audio callback and the keeper off while the state they read
// changes. Not to be nested.
class AudioLock {
public:
    AudioLock() noexcept;
    ~AudioLock();
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

    // Whether a device is open (it may have been lost since, unnoticed).
    bool HasDevice() const noexcept { return device_ != 0; }

private:
    unsigned device_;
};

// What CloseAudio lets go of after the device: every open track, every effect.
void ReleaseTracks() noexcept;
void ForgetEffects() noexcept;

} // namespace kolvain::platform
