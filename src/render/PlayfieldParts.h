// What the full and the incremental playfield painters share, so that both put
// every star and every cell on exactly the same pixels in exactly the same colours.
#pragma once

#include "game/Game.h"
#include "stars/Stars.h"
#include "canvas/Canvas.h"

namespace kolvain::playfield {

inline constexpr TColor Black = 0x000000;

// How far the corners are from the centre of a w x h field; stars are shaded by it.
float Reach(int w, int h);

// Where a star's 3 x 3 square is centred and in what grey; false when the star is
// off the field and not drawn at all.
bool PlaceStar(const TStar& star, int w, int h, float reach, int& px, int& py, TColor& grey);

constexpr TRect StarSquare(int px, int py) noexcept
{
    return {px - 1, py - 1, px + 2, py + 2};
}

constexpr TRect CellSquare(int column, int row) noexcept
{
    return {column * CellSize, row * CellSize, (column + 1) * CellSize, (row + 1) * CellSize};
}

// A cell in its palette colour, outlined with the canvas's pen as it is.
void PaintCell(Canvas& canvas, int column, int row, ColorIndex v);

} // namespace kolvain::playfield
