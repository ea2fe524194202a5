// The star field: scattering, flight, and the way back to the centre.
#include <gtest/gtest.h>

#include <cmath>

#include "stars/Stars.h"
#include "render/Playfield.h"

namespace kolvain {
namespace {

constexpr int W = PlayfieldDesignWidth;
constexpr int H = PlayfieldDesignHeight;

// Accepts the thirty speeds 2.0, 2.1 and so on to 4.9. The comparison is exact, so a speed must be
// the same float that dividing in double and then narrowing gives.
bool SpeedIsOnTheGrid(float speed)
{
    for (int tenths = 20; tenths <= 49; ++tenths) {
        if (speed == static_cast<float>(tenths / 10.0))
            return true;
    }
    return false;
}

// The centre is a whole pixel: the halves are integer divisions, 249 / 2 = 124 and 371 / 2 = 185.
float DistanceFromCentre(const TStar& s)
{
    return std::hypot(s.X - static_cast<float>(W / 2), s.Y - static_cast<float>(H / 2));
}

TEST(Stars, ScatterInADiscAndRespawnNearTheCentre)
{
    Random random;
    random.Seed(99);
    TStars stars{};
    InitStars(stars, random, W, H);
    for (const TStar& s : stars) {
        // W / 4 is an integer division too, a radius of 62; the small extra allows for float
        // rounding.
        EXPECT_LT(DistanceFromCentre(s), W / 4 + 0.01f);
        EXPECT_TRUE(SpeedIsOnTheGrid(s.Speed)) << s.Speed;
        EXPECT_NEAR(std::hypot(s.DX, s.DY), 1.0f, 1e-6f);
    }

    // Every star leaves within 112 ticks; afterwards each started again near the centre.
    TStars before = stars;
    int respawns = 0;
    // A corner is about 224 pixels from the centre, 112 ticks at the slowest speed of 2, so 120
    // ticks leave some margin.
    for (int tick = 0; tick < 120; ++tick) {
        MoveStars(stars, random, W, H);
        for (std::size_t i = 0; i < stars.size(); ++i) {
            const TStar& s = stars[i];
            const TStar& b = before[i];
            // Nothing marks a respawn, so it is inferred: a star that is not exactly one step from
            // its last position must have started again.
            const bool flew = s.X == b.DX * b.Speed + b.X && s.Y == b.DY * b.Speed + b.Y;
            if (!flew) {
                ++respawns;
                EXPECT_LT(DistanceFromCentre(s), 19.01f);
                EXPECT_TRUE(SpeedIsOnTheGrid(s.Speed)) << s.Speed;
            } else {
                EXPECT_EQ(s.DX, b.DX);
                EXPECT_EQ(s.Speed, b.Speed);
            }
            EXPECT_TRUE(s.X >= 0 && s.X < W && s.Y >= 0 && s.Y < H);
        }
        // The snapshot moves on with each tick, since the check above compares single steps.
        before = stars;
    }
    EXPECT_GE(respawns, StarCount);
}

TEST(Stars, TheFarEdgesAreOutsideAndTheNearEdgesInside)
{
    struct Case {
        float x, y, dx, dy;
        bool respawned;
    };
    // With speed 2 the first star goes from 247 to 249, which equals the width and counts as
    // outside, while 2 goes to 0 and stays.
    const Case cases[] = {
        {247, 100, 1, 0, true},   // lands on x = w
        {100, 369, 0, 1, true},   // lands on y = h
        {2, 100, -1, 0, false},   // lands on x = 0
        {100, 2, 0, -1, false},   // lands on y = 0
        {1, 100, -1, 0, true},    // x = -1
    };
    for (const Case& c : cases) {
        Random random;
        TStars stars{};
        for (TStar& s : stars)
            s = {124, 185, 0, 0, 2}; // parked
        stars[0] = {c.x, c.y, c.dx, c.dy, 2};
        MoveStars(stars, random, W, H);
        const float movedX = c.x + 2 * c.dx;
        const float movedY = c.y + 2 * c.dy;
        // A respawn lands near the centre, far from these edge positions, so it cannot be mistaken
        // for the plain move.
        const bool respawned = stars[0].X != movedX || stars[0].Y != movedY;
        EXPECT_EQ(respawned, c.respawned) << c.x << "," << c.y;
        EXPECT_EQ(stars[1].X, 124); // a star going nowhere stays
    }
}

TEST(Stars, ANarrowAreaDoesNotBreakTheScatter)
{
    Random random;
    TStars stars{};
    // In whole numbers the radius is 3 / 4 = 0 and the centre 3 / 2 = 1, so every star lands on
    // the same point.
    InitStars(stars, random, 3, 3);
    for (const TStar& s : stars) {
        EXPECT_EQ(s.X, static_cast<float>(1));
        EXPECT_EQ(s.Y, static_cast<float>(1));
    }
}

} // namespace
} // namespace kolvain
