// The one audio output: SDL's device with our own callback mixing one music stream and one effect channel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kolvain::platform {

class AudioTrack;

// The format everything is decoded and converted to; SDL converts for the device.
// One channel: the soundtrack and the effects are all mono.
inline constexpr int OutputRate = 44100;
// ~46 ms: a row sound waits at most this long for the next buffer. Half of
// it halves that wait but costs half as much CPU again on the audio thread:
// waking the thread costs about as much as decoding the music.
inline constexpr int OutputFrames = 2048;

using Samples = std::shared_ptr<const std::vector<std::int16_t>>;

// Brings up SDL's audio subsystem and the device the first time it is asked.
// Returns "" when sound can be played, otherwise why not. A failure is
// remembered: later calls answer at once instead of probing the hardware on
// every gravity tick.
const std::string& OpenAudioOutput();

// Holds the audio callback off while the state it reads changes. A no-op
// while no device is open.
class AudioLock {
public:
    AudioLock() noexcept;
    ~AudioLock();
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

private:
    unsigned device_;
};

// The track the callback decodes from, or null. Only under an AudioLock.
AudioTrack*& MusicStream() noexcept;

// Starts `samples` on the effect channel, cutting off what it played.
void PlayEffect(Samples samples);
bool EffectPlaying() noexcept;

// Whoever keeps sound objects registers how to let go of them; CloseAudio
// calls every hook once the device has stopped. Registering twice is harmless.
using AudioCloseHook = void (*)() noexcept;
void AtAudioClose(AudioCloseHook hook);

} // namespace kolvain::platform
