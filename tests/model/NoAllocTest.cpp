// The model, the stars and the painter allocate nothing, however long the game runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "Autopilot.h"
#include "QuietEffects.h"
#include "game/Game.h"
#include "render/Playfield.h"
#include "stars/Stars.h"

namespace {
std::size_t allocations = 0;
}

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// Every form that a replaced delete may free, so that none comes from another allocator
// (newer test frameworks allocate with the nothrow form).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace kolvain {
namespace {

using testing::QuietEffects;

TEST(NoAllocation, ALongGameThroughGameOverAllocatesNothing)
{
    Game game;
    Random random;
    QuietEffects effects;
    TStars stars{};
    PixelBuffer frame(PlayfieldDesignWidth, PlayfieldDesignHeight);
    Canvas canvas(frame);
    const std::size_t before = allocations;

    SetUpGame(game, random, effects, 12345);
    StartGame(effects);
    InitStars(stars, random, PlayfieldDesignWidth, PlayfieldDesignHeight);
    // A steered game clears many rows; after that, stop steering so the stack tops out.
    testing::Autopilot pilot;
    for (int tick = 0; tick < 40000 && effects.Messages < 3; ++tick) {
        if (effects.Rows < 150) {
            for (int move = 0; move < 3; ++move)
                MovePiece(game, pilot.NextKey(game));
        }
        GravityStep(game, random, effects);
        MoveStars(stars, random, PlayfieldDesignWidth, PlayfieldDesignHeight);
        if (tick % 16 == 0)
            PaintPlayfield(canvas, PlayfieldDesignWidth, PlayfieldDesignHeight, game, stars);
        if (tick % 500 == 0) {
            PauseGame(effects);
            StartGame(effects);
        }
    }

    EXPECT_EQ(allocations, before);
    EXPECT_GE(effects.Messages, 1) << "the run should reach game over";
    EXPECT_GE(effects.Rows, 150) << "the run should remove rows down to the fastest gravity";
    EXPECT_EQ(effects.Interval, MinInterval);
}

} // namespace
} // namespace kolvain
