// What the music costs a gravity tick: opening a track, the check, the row sound.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/Audio.h"
#include "platform/sdl/AudioProbes.h"
#include "sound/Music.h"
#include "toolkit/MediaPlayer.h"

namespace {

using namespace kolvain;

// The game's own paths: the intro and the first, a middle and the last level track.
const std::string Tracks[] = {IntroTrack, LevelTrack("1"), LevelTrack("15"), LevelTrack("30")};

// Close the old track, open the new one: the step a finished track costs a tick.
void BM_OpenTrack(benchmark::State& state)
{
    TMediaPlayer player;
    player.FileName = Tracks[state.range(0)];
    state.SetLabel(player.FileName);
    for (auto _ : state)
        player.Open();
}
BENCHMARK(BM_OpenTrack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The very first open also brings up the audio device; that happens while the
// window is created, before any gravity tick.
void BM_FirstOpen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        platform::CloseAudio();
        TMediaPlayer player;
        player.FileName = IntroTrack;
        state.ResumeTiming();
        player.Open();
    }
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

// The whole restart of the music check: open and play.
void BM_OpenAndPlay(benchmark::State& state)
{
    TMediaPlayer player;
    player.FileName = LevelTrack("1");
    for (auto _ : state) {
        player.Open();
        player.Play();
    }
}
BENCHMARK(BM_OpenAndPlay)->Unit(benchmark::kMicrosecond);

// The common tick: the track is still playing and the check only asks the mode.
void BM_MusicCheckWhilePlaying(benchmark::State& state)
{
    TMediaPlayer player;
    StartIntro(player);
    for (auto _ : state)
        MusicCheck(player, "1");
}
BENCHMARK(BM_MusicCheckWhilePlaying);

void BM_RowSound(benchmark::State& state)
{
    for (auto _ : state)
        PlayRowSound();
}
BENCHMARK(BM_RowSound)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

// Nanoseconds the SDL audio thread has run on a CPU so far; -1 without one.
std::int64_t AudioThreadCpuNs()
{
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("SDLAudio", 0) != 0)
            continue;
        std::ifstream stat(task.path() / "schedstat");
        std::int64_t ns = -1;
        stat >> ns;
        return ns;
    }
    return -1;
}

// The audio thread's share of one core while the intro plays: decoding and mixing.
void BM_AudioThreadCpu(benchmark::State& state)
{
    TMediaPlayer player;
    StartIntro(player);
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past the device's start
        const std::int64_t cpu0 = AudioThreadCpuNs();
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(4));
        const std::int64_t cpu1 = AudioThreadCpuNs();
        const double wall = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        state.counters["audio_cpu_percent"] = 100.0 * static_cast<double>(cpu1 - cpu0) / wall;
        state.SetIterationTime(static_cast<double>(cpu1 - cpu0) * 1e-9);
    }
}
BENCHMARK(BM_AudioThreadCpu)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

std::uintmax_t SizeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
}

// From the call to the moment its first sample shows up in what SDL's disk
// driver writes: the driver writes each buffer the moment the callback has
// filled it, then waits as long as the buffer lasts, as a sound card would.
// The figure is the wait for the next buffer plus the driver's own stdio
// buffering (its file grows by whole 8 KiB blocks), the same in any build
// that opens the device with the same buffer size. Silence around it: no music plays.
void BM_RowSoundLatency(benchmark::State& state)
{
    platform::CloseAudio();
    const std::string output = std::filesystem::temp_directory_path() / ("kolvain-latency-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    PlayRowSound(); // opens the device and loads the sound
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PlayRowSound();
    double worst = 0.0;
    unsigned phase = 0;
    for (auto _ : state) {
        while (platform::SoundFilePlaying())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Calls land anywhere within a buffer's period.
        phase = (phase + 17) % 97;
        std::this_thread::sleep_for(std::chrono::milliseconds(60 + phase));
        const std::uintmax_t before = SizeOf(output);
        const auto t0 = Clock::now();
        PlayRowSound();
        std::uintmax_t seen = before;
        double latency = -1.0;
        while (latency < 0.0 && Clock::now() - t0 < std::chrono::seconds(2)) {
            const std::uintmax_t now = SizeOf(output);
            if (now == seen) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            const double writtenAt = std::chrono::duration<double>(Clock::now() - t0).count();
            std::ifstream in(output, std::ios::binary);
            in.seekg(static_cast<std::streamoff>(seen));
            std::vector<char> bytes(now - seen);
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
                if (bytes[i] != 0 || bytes[i + 1] != 0) {
                    latency = writtenAt;
                    break;
                }
            }
            seen = now;
        }
        worst = std::max(worst, latency);
        state.SetIterationTime(latency);
    }
    state.counters["worst_ms"] = worst * 1000.0;
    platform::CloseAudio();
    std::filesystem::remove(output);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}
BENCHMARK(BM_RowSoundLatency)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No sound card needed, and the game's relative paths find the build's res/.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Present before any thread starts, so that the latency benchmark only replaces it.
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    std::filesystem::current_path(KOLVAIN_BUILD_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::CloseAudio();
    return 0;
}
