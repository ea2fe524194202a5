// Micro-benchmarks of the model, the star field, the painter and the replay harness.
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>
#include <string>

#include "Autopilot.h"
#include "QuietEffects.h"
#include "Replay.h"
#include "ScriptedGame.h"
#include "WindowPlayfield.h"
#include "game/Game.h"
#include "render/Playfield.h"
#include "render/PlayfieldPainter.h"
#include "stars/Stars.h"

namespace kolvain {
namespace {

using testing::QuietEffects;

// A square resting on the floor over a row that it completes. Each iteration
// copies this position (a 1.3 KB board) and lets gravity settle it.
Game RowAboutToGo()
{
    Game game;
    game.Board[21].fill(3);
    game.Board[21][4] = game.Board[21][5] = 0;
    game.Board[20][0] = 6;
    game.PieceKind = 1;
    game.PieceX = 3;
    game.PieceY = 19;
    return game;
}

void BM_GravityStepRemovingARow(benchmark::State& state)
{
    const Game start = RowAboutToGo();
    Random random;
    QuietEffects effects;
    for (auto _ : state) {
        Game game = start;
        effects.Interval = StartInterval;
        GravityStep(game, random, effects);
        benchmark::DoNotOptimize(game);
    }
    if (effects.Rows != static_cast<int>(state.iterations()))
        state.SkipWithError("no row was removed");
}
BENCHMARK(BM_GravityStepRemovingARow);

void BM_GravityStepFalling(benchmark::State& state)
{
    Game game;
    game.PieceKind = 2;
    Random random;
    QuietEffects effects;
    for (auto _ : state) {
        game.PieceY = 5;
        GravityStep(game, random, effects);
        benchmark::DoNotOptimize(game);
    }
}
BENCHMARK(BM_GravityStepFalling);

void BM_MoveRefused(benchmark::State& state)
{
    Game game;
    game.PieceKind = 0;
    game.PieceRotation = 1;
    game.PieceX = -2;
    for (auto _ : state)
        benchmark::DoNotOptimize(MovePiece(game, VK_LEFT));
}
BENCHMARK(BM_MoveRefused);

void BM_MoveTaken(benchmark::State& state)
{
    Game game;
    game.PieceKind = 5;
    game.PieceX = 6;
    int key = VK_LEFT;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MovePiece(game, key));
        key = key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    }
}
BENCHMARK(BM_MoveTaken);

void BM_MoveStars(benchmark::State& state)
{
    Random random;
    TStars stars{};
    InitStars(stars, random, PlayfieldDesignWidth, PlayfieldDesignHeight);
    for (auto _ : state) {
        MoveStars(stars, random, PlayfieldDesignWidth, PlayfieldDesignHeight);
        benchmark::DoNotOptimize(stars);
    }
}
BENCHMARK(BM_MoveStars);

// The worst frame: every star on screen and every cell filled.
void BM_PaintFullBoard(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    Game game;
    for (int r = 0; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            game.Board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 1 + (r + c) % 7;
    Random random;
    TStars stars{};
    InitStars(stars, random, w, h);
    PixelBuffer frame(w, h);
    Canvas canvas(frame);
    for (auto _ : state) {
        PaintPlayfield(canvas, w, h, game, stars);
        benchmark::DoNotOptimize(frame.Data());
    }
}
BENCHMARK(BM_PaintFullBoard)->Args({PlayfieldDesignWidth, PlayfieldDesignHeight})->Args({WindowPlayfieldWidth, WindowPlayfieldHeight});

// A board filled up to half its height, rows more ragged the higher they are.
Game HalfFullBoard()
{
    Game game;
    for (int r = BoardRows / 2; r < BoardRows; ++r)
        for (int c = 0; c < BoardCols; ++c)
            if ((r * 7 + c * 3) % 5 != 0 || r > BoardRows - 4)
                game.Board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 1 + (r + c) % 7;
    game.PieceKind = 3;
    game.PieceX = 6;
    game.PieceY = 4;
    return game;
}

// A frame of play: the stars moved one tick on a half-full board, painted whole
// (floor: what the window did before) or incrementally on the kept canvas.
void PaintOneTick(benchmark::State& state, bool incremental)
{
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const Game game = HalfFullBoard();
    Random random;
    TStars stars{};
    InitStars(stars, random, w, h);
    for (int warm = 0; warm < 40; ++warm) // spread out from the centre, as in play
        MoveStars(stars, random, w, h);
    PixelBuffer frame(w, h);
    Canvas canvas(frame);
    PlayfieldPainter painter;
    painter.Paint(canvas, w, h, game, stars, false);
    // A ring of ticks, so every iteration paints a real change at the same cost.
    constexpr int Ticks = 64;
    std::vector<TStars> ring(Ticks);
    for (TStars& tick : ring) {
        MoveStars(stars, random, w, h);
        tick = stars;
    }
    std::size_t next = 0;
    double reported = 0;
    for (auto _ : state) {
        const TStars& now = ring[next];
        next = (next + 1) % Ticks;
        if (incremental) {
            painter.Paint(canvas, w, h, game, now, true);
            for (const TRect r : painter.Changed())
                reported += static_cast<double>(r.Right - r.Left) * (r.Bottom - r.Top);
        } else {
            PaintPlayfield(canvas, w, h, game, now);
        }
        benchmark::DoNotOptimize(frame.Data());
    }
    if (incremental)
        state.counters["reported"] = reported / static_cast<double>(state.iterations()) / (w * h);
}

void BM_PaintTickWhole(benchmark::State& state)
{
    PaintOneTick(state, false);
}
BENCHMARK(BM_PaintTickWhole)->Args({WindowPlayfieldWidth, WindowPlayfieldHeight});

void BM_PaintTickIncremental(benchmark::State& state)
{
    PaintOneTick(state, true);
}
BENCHMARK(BM_PaintTickIncremental)->Args({WindowPlayfieldWidth, WindowPlayfieldHeight});

// A whole game played through the harness, the autopilot steering.
void BM_ReplayWholeGame(benchmark::State& state)
{
    const std::string script = testing::ScriptedGame(424242, 20000, 0.01, 1);
    std::int64_t commands = 0;
    for (char c : script)
        commands += c == '\n' ? 1 : 0;
    for (auto _ : state) {
        std::istringstream in(script);
        std::ostringstream out;
        std::ostringstream err;
        if (RunReplay(in, out, err) != 0)
            state.SkipWithError("the script failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * commands);
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_ReplayWholeGame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kolvain

BENCHMARK_MAIN();
