// What the SDL back end's sound tests look into, beyond the sound contract.
#pragma once

#include <string>

namespace kolvain::platform {

// Where an effect file stands. Loaded: PlaySoundFile plays it and not the
// built-in beep. Failed: missing, not a regular file, not a WAV, or too long
// for an effect; it is tried again on a call some seconds later.
enum class EffectState { NotTried, Loading, Loaded, Failed };
// The effect at this path, as the game spells it.
EffectState SoundFileState(const std::string& path);
// True while the last effect is still sounding.
bool SoundFilePlaying() noexcept;
// SDL's audio subsystem ends under the game, taking the device with it, as a
// sound server's restart or a card pulled would: the keeper brings it back.
// Serialised with the keeper, which SDL_QuitSubSystem from the outside is not.
void TakeTheDeviceAway() noexcept;
// How often the keeper has tried to bring back a lost device since the last CloseAudio.
int SoundDeviceTries() noexcept;

} // namespace kolvain::platform
