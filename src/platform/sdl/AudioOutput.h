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

// Brings up SDL's audio subsystem and the device when none is open: the first
// time, after a failed try, and once the device has gone (unplugged, its sound
// server restarted or quit, SDL quit under us). Returns "" when sound can be
// played, otherwise why not. Opening music calls it: an open is rare, never a
// poll, so trying again after a failure costs nothing while nothing plays.
const std::string& OpenAudioOutput();
// The same for an effect, except that a failure stays until the next music
// open: rows removed without a sound device do not probe the hardware each.
const std::string& OpenAudioOutputForEffect();
// Lets go of a device that has gone: the track that had the music stream
// counts as stopped and the effect is cut off, so that the next open brings
// up a device anew. Cheap while the device is there: the music check asks it
// on every gravity tick, and it needs no event loop.
void ForgetLostAudioOutput() noexcept;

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
