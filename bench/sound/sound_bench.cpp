// What the music costs a gravity tick: opening a track, the check, the row sound.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "sound/Music.h"
#include "toolkit/AudioDevice.h"

namespace {

using namespace kolvain;

const char* const Tracks[] = {"res\\intro.mp3", ".\\res\\muzik1.mp3", ".\\res\\muzik15.mp3", ".\\res\\muzik30.mp3"};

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
        CloseAudio();
        TMediaPlayer player;
        player.FileName = "res\\intro.mp3";
        state.ResumeTiming();
        player.Open();
    }
}
BENCHMARK(BM_FirstOpen)->Unit(benchmark::kMillisecond)->Iterations(20);

// The whole restart of the music check: open and play.
void BM_OpenAndPlay(benchmark::State& state)
{
    TMediaPlayer player;
    player.FileName = ".\\res\\muzik1.mp3";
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

} // namespace

int main(int argc, char** argv)
{
    // No sound card needed, and the game's relative paths find the build's res/.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::current_path(KOLVAIN_BUILD_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseAudio();
    return 0;
}
