// The star field behind the playfield: fifty stars flying outward from the centre.
#pragma once

#include <array>

#include "game/Random.h"

namespace kolvain {

struct TStar {
    float X;
    float Y;
    float DX; // cosine of the flight angle
    float DY; // sine of the flight angle
    float Speed; // pixels per tick, 2.0 to 4.9
};

constexpr int StarCount = 50;
using TStars = std::array<TStar, StarCount>;

// Scatters the stars over a disc of radius w / 4 around the centre. Needs w >= 4.
void InitStars(TStars& stars, Random& random, int w, int h);
// Advances every star; one that left the w x h area starts again near the centre.
void MoveStars(TStars& stars, Random& random, int w, int h);

} // namespace kolvain
