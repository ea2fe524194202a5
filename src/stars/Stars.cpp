// Scattering, flying and respawning the stars.
#include "stars/Stars.h"

#include <cmath>

namespace kolvain {

namespace {

constexpr int RespawnRadius = 20; // a respawned star starts within 19 px of the centre

// 0.00 to 6.27 radians in steps of 0.01.
float DrawAngle(Random& random)
{
    return static_cast<float>((random.Draw() % 628) / 100.0);
}

// 2.0 to 4.9 pixels per tick.
float DrawSpeed(Random& random)
{
    return static_cast<float>((random.Draw() % 30) / 10.0 + 2);
}

// Places a star at distance rho from the centre, heading outward along the angle.
// Three draws, in this order: angle, radius, speed.
void Launch(TStar& star, Random& random, int maxRadius, int cx, int cy)
{
    const float angle = DrawAngle(random);
    const double cosA = std::cos(static_cast<double>(angle));
    const double sinA = std::sin(static_cast<double>(angle));
    const int radiusDraw = random.Draw();
    // An area narrower than 4 px has no room for a disc: such stars start at the centre.
    const auto rho = static_cast<float>(maxRadius > 0 ? radiusDraw % maxRadius : 0);
    star.X = static_cast<float>(cosA * rho + cx);
    star.Y = static_cast<float>(sinA * rho + cy);
    star.DX = static_cast<float>(cosA);
    star.DY = static_cast<float>(sinA);
    star.Speed = DrawSpeed(random);
}

} // namespace

void InitStars(TStars& stars, Random& random, int w, int h)
{
    for (TStar& star : stars)
        Launch(star, random, w / 4, w / 2, h / 2);
}

void MoveStars(TStars& stars, Random& random, int w, int h)
{
    const int cx = w / 2;
    const int cy = h / 2;
    for (TStar& star : stars) {
        star.X = star.DX * star.Speed + star.X;
        star.Y = star.DY * star.Speed + star.Y;
        // A star exactly on the left or top edge is still inside.
        const bool left = star.X < 0 || star.X >= static_cast<float>(w) || star.Y < 0 || star.Y >= static_cast<float>(h);
        if (left)
            Launch(star, random, RespawnRadius, cx, cy);
    }
}

} // namespace kolvain
