// The mixing on SDL's audio thread: the music stream decoded straight into the device's buffer,
// the effect channel added on top of it.
#include "platform/sdl/Mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/sdl/AudioDevice.h"
#include "platform/sdl/Mp3Track.h"

namespace kolvain::platform {
namespace {

// The effect channel as the callback sees it; `keep` owns the samples and is
// only touched off the audio thread, so the callback never frees memory.
struct EffectChannel {
    Samples keep;
    const std::int16_t* data = nullptr;
    std::size_t frames = 0;
    std::size_t at = 0;
};

// Read by the callback: changed only under SDL's lock of the device (an AudioLock), or while
// the callback cannot run.
struct Channels {
    Mp3Track* music = nullptr;
    EffectChannel effect;
};

Channels& TheChannels()
{
    static Channels channels;
    return channels;
}

} // namespace

void Mix(void*, std::uint8_t* stream, int len) noexcept
{
    Channels& c = TheChannels();
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int frames = len / static_cast<int>(sizeof(std::int16_t));
    const int decoded = c.music != nullptr ? c.music->Decode(out, frames) : 0;
    std::memset(out + decoded, 0, static_cast<std::size_t>(frames - decoded) * sizeof(std::int16_t));

    EffectChannel& e = c.effect;
    if (e.data == nullptr || e.at >= e.frames)
        return;
    const std::size_t n = std::min(e.frames - e.at, static_cast<std::size_t>(frames));
    const std::int16_t* from = e.data + e.at;
    for (std::size_t i = 0; i < n; ++i) {
        const int sum = out[i] + from[i];
        out[i] = static_cast<std::int16_t>(std::clamp(sum, int{std::numeric_limits<std::int16_t>::min()},
                                                      int{std::numeric_limits<std::int16_t>::max()}));
    }
    e.at += n;
}

Mp3Track*& MusicStream() noexcept
{
    return TheChannels().music;
}

void PlayEffect(Samples samples)
{
    EffectChannel& e = TheChannels().effect;
    Samples old;
    {
        AudioLock lock;
        old = std::move(e.keep);
        e.data = samples != nullptr ? samples->data() : nullptr;
        e.frames = samples != nullptr ? samples->size() : 0;
        e.at = 0;
        e.keep = std::move(samples);
    }
    // `old` goes here, outside the lock and off the audio thread.
}

bool EffectPlaying() noexcept
{
    CheckAudioOutput();
    AudioLock lock;
    const EffectChannel& e = TheChannels().effect;
    return lock.HasDevice() && e.data != nullptr && e.at < e.frames;
}

void DropEffect() noexcept
{
    TheChannels().effect = EffectChannel{};
}

} // namespace kolvain::platform
