// Short effects on a channel of their own, with a built-in beep for a bad file.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "toolkit/AudioDevice.h"
#include "toolkit/MediaPlayer.h"
#include "toolkit/MixerLibrary.h"

namespace kolvain {
namespace {

constexpr int EffectChannel = 0; // reserved when the device opens

struct Effects {
    std::string loadedPath; // the file `loaded` came from
    Mix_Chunk* loaded = nullptr;
    std::vector<std::int16_t> beepSamples; // the beep chunk points into these
    Mix_Chunk* beep = nullptr;
};

Effects effects;

void FreeEffects() noexcept
{
    LoadedMixer().HaltChannel(EffectChannel);
    if (effects.loaded != nullptr)
        LoadedMixer().FreeChunk(effects.loaded);
    if (effects.beep != nullptr)
        LoadedMixer().FreeChunk(effects.beep);
    effects.loaded = nullptr;
    effects.loadedPath.clear();
    effects.beep = nullptr;
}

// 120 ms of a soft two-tone chirp, fading out, in the mixer's own format.
Mix_Chunk* Beep()
{
    if (effects.beep != nullptr)
        return effects.beep;
    constexpr int frames = MixRate * 120 / 1000;
    effects.beepSamples.assign(static_cast<std::size_t>(frames) * MixChannels, 0);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / MixRate;
        const double hz = i < frames / 2 ? 880.0 : 1320.0;
        const double fade = 1.0 - static_cast<double>(i) / frames;
        const double v = 0.25 * fade * std::sin(2.0 * std::numbers::pi * hz * t);
        for (int c = 0; c < MixChannels; ++c)
            effects.beepSamples[static_cast<std::size_t>(i) * MixChannels + c] = static_cast<std::int16_t>(v * 32767.0);
    }
    effects.beep = LoadedMixer().QuickLoad_RAW(reinterpret_cast<Uint8*>(effects.beepSamples.data()),
                                     static_cast<Uint32>(effects.beepSamples.size() * sizeof(std::int16_t)));
    return effects.beep;
}

// Only a file that loaded is kept: one that is missing now may be there next time.
Mix_Chunk* Load(const std::string& path)
{
    if (effects.loaded != nullptr && effects.loadedPath == path)
        return effects.loaded;
    if (effects.loaded != nullptr)
        LoadedMixer().FreeChunk(effects.loaded);
    effects.loaded = LoadedMixer().LoadWAV(path.c_str());
    effects.loadedPath = effects.loaded != nullptr ? path : std::string();
    return effects.loaded;
}

} // namespace

void PlaySoundFile(const char* path)
{
    if (!OpenAudio().empty())
        return; // nothing to hear on, and an effect has no way to complain
    AtAudioClose(FreeEffects);
    LoadedMixer().HaltChannel(EffectChannel); // the new sound cuts off the old one
    Mix_Chunk* chunk = Load(NativePath(path != nullptr ? path : ""));
    if (chunk == nullptr)
        chunk = Beep();
    if (chunk != nullptr)
        LoadedMixer().PlayChannel(EffectChannel, chunk, 0);
}

bool SoundFilePlaying() noexcept
{
    const bool anything = effects.loaded != nullptr || effects.beep != nullptr;
    return anything && LoadedMixer().Playing(EffectChannel) != 0;
}

} // namespace kolvain
