// The mix the sound device plays: one music stream and one effect channel, mixed by our own
// callback on SDL's audio thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kolvain::platform {

class Mp3Track;

using Samples = std::shared_ptr<const std::vector<std::int16_t>>;

// SDL's audio callback, with the device's lock held by SDL: `len` bytes of our format.
void Mix(void* userdata, std::uint8_t* stream, int len) noexcept;

// The track the callback decodes from, or null. Only under an AudioLock.
// It stays while the device is away: the track plays on once one is back.
Mp3Track*& MusicStream() noexcept;

// Starts `samples` on the effect channel, cutting off what it played.
void PlayEffect(Samples samples);
// True while an effect sounds on an open device.
bool EffectPlaying() noexcept;
// Silences the effect channel. Only while the callback cannot run: the device closed, or
// opened and not yet unpaused.
void DropEffect() noexcept;

} // namespace kolvain::platform
