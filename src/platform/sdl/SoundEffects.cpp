// Short effects: WAV files loaded once on a thread of their own, with the stand-in beep meanwhile and for a bad
// file, tried again by the rule every back end keeps (SoundRules.h).
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "platform/SoundRules.h"
#include "platform/sdl/AudioDevice.h"
#include "platform/sdl/Mixer.h"
#include "platform/sdl/RegularFile.h"
#include "platform/sdl/SoundEffectsState.h"

namespace kolvain::platform {
namespace {

using Clock = std::chrono::steady_clock;

// An effect is short by nature. A longer file is refused before it is read
// (a 2 MB WAV is 23 s of our format); a shorter one that decodes to more than
// a few seconds (a low rate, a compressed WAV) is refused before conversion.
constexpr std::int64_t MaxEffectBytes = 2 * 1024 * 1024;
constexpr int MaxEffectSeconds = 5;

// The whole file, at most MaxEffectBytes; empty when it cannot be read or is longer.
std::vector<Uint8> ReadSmallFile(const std::string& path)
{
    RegularFile file(path);
    if (!file.IsOpen() || file.Size() > MaxEffectBytes)
        return {};
    constexpr auto most = static_cast<std::size_t>(MaxEffectBytes) + 1; // one more byte: it grew
    // Room for the file as it is now and one byte more, so that growth shows, and
    // more only as it grows: the most room up front would be 2 MB of fresh pages,
    // zeroed during the start-up, for a 30 KB effect.
    std::vector<Uint8> bytes(static_cast<std::size_t>(file.Size()) + 1);
    std::size_t filled = 0;
    while (filled < most) {
        if (filled == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, most));
        const ssize_t n = ::read(file.Descriptor(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {};
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > static_cast<std::size_t>(MaxEffectBytes))
        return {}; // it grew while we read
    bytes.resize(filled);
    return bytes;
}

// The file as mono 16-bit at the output's rate, or null when it is no usable effect.
Samples Load(const std::string& path)
{
    std::vector<Uint8> bytes = ReadSmallFile(path);
    if (bytes.empty())
        return nullptr;
    SDL_AudioSpec source{};
    Uint8* wav = nullptr;
    Uint32 length = 0;
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (in == nullptr || SDL_LoadWAV_RW(in, 1, &source, &wav, &length) == nullptr)
        return nullptr;
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(source.format) / 8 * source.channels;
    const bool tooLong = frameBytes == 0 || length / frameBytes > static_cast<Uint32>(source.freq) * MaxEffectSeconds;
    std::vector<std::int16_t> samples;
    SDL_AudioStream* stream =
        tooLong ? nullptr : SDL_NewAudioStream(source.format, source.channels, source.freq, AUDIO_S16SYS, 1, OutputRate);
    if (stream != nullptr && SDL_AudioStreamPut(stream, wav, static_cast<int>(length)) == 0
        && SDL_AudioStreamFlush(stream) == 0) {
        samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(std::int16_t));
        const int got = SDL_AudioStreamGet(stream, samples.data(), static_cast<int>(samples.size() * sizeof(std::int16_t)));
        samples.resize(got > 0 ? static_cast<std::size_t>(got) / sizeof(std::int16_t) : 0);
    }
    if (stream != nullptr)
        SDL_FreeAudioStream(stream);
    SDL_FreeWAV(wav);
    if (samples.empty())
        return nullptr;
    return std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
}

struct LoadJob {
    Effects* all;
    Effect* effect;
    std::string path;
};

int RunLoad(void* data)
{
    // A load starts as the window opens and is not needed before a row goes: it
    // yields the processor to the start-up (on Linux a thread has its own nice value).
    setpriority(PRIO_PROCESS, 0, 10);
    const std::unique_ptr<LoadJob> job(static_cast<LoadJob*>(data));
    Samples samples = Load(job->path);
    std::lock_guard done(job->all->mutex);
    job->effect->state = samples != nullptr ? EffectState::Loaded : EffectState::Failed;
    job->effect->samples = std::move(samples);
    job->effect->failedAt = Clock::now();
    return 0;
}

// The loaded effect, or null while it loads or when it failed. Starts a load
// when none was tried yet or the last failure is old enough. Never waits.
Samples Ready(const std::string& path)
{
    Effects& all = TheEffects();
    std::lock_guard lock(all.mutex);
    auto [it, added] = all.byPath.try_emplace(path);
    Effect& effect = it->second;
    if (!added && effect.state == EffectState::Loaded)
        return effect.samples;
    if (!added && (effect.state == EffectState::Loading ||
                   !EffectRetryDue(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - effect.failedAt))))
        return nullptr;
    SDL_WaitThread(std::exchange(effect.loader, nullptr), nullptr); // done: it set the failure before it ended
    effect.state = EffectState::Loading;
    auto job = std::make_unique<LoadJob>(LoadJob{&all, &effect, path});
    effect.loader = SDL_CreateThread(RunLoad, "kolvain-effect", job.get());
    if (effect.loader != nullptr)
        job.release(); // the thread's now
    else
        effect.state = EffectState::Failed;
    effect.failedAt = Clock::now();
    return nullptr;
}

// The stand-in beep at the output's rate.
Samples Beep()
{
    Effects& all = TheEffects();
    if (all.beep != nullptr)
        return all.beep;
    const int frames = BeepFrames(OutputRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(BeepSample(i, OutputRate) * 32767.0);
    all.beep = std::make_shared<const std::vector<std::int16_t>>(std::move(samples));
    return all.beep;
}

} // namespace

void Effects::Forget() noexcept
{
    std::vector<SDL_Thread*> loaders;
    {
        std::lock_guard lock(mutex);
        for (auto& [path, effect] : byPath)
            loaders.push_back(std::exchange(effect.loader, nullptr));
    }
    for (SDL_Thread* t : loaders)
        SDL_WaitThread(t, nullptr);
    std::lock_guard lock(mutex);
    byPath.clear();
}

Effects& TheEffects()
{
    static Effects effects;
    return effects;
}

void PlaySoundFile(const std::string& path)
{
    if (!AudioOutputForEffect())
        return; // nothing to hear on, and an effect has no way to complain
    Samples samples = Ready(NativePath(path));
    PlayEffect(samples != nullptr ? std::move(samples) : Beep());
}

void PreloadSoundFile(const std::string& path)
{
    Ready(NativePath(path));
}

void ForgetEffects() noexcept
{
    TheEffects().Forget();
}

} // namespace kolvain::platform
