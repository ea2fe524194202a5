// Paints the playfield: black sky, stars, settled cells, falling piece.
#pragma once

#include "game/Game.h"
#include "stars/Stars.h"
#include "canvas/Canvas.h"

namespace kolvain {

// The playfield's size in design pixels (96 per inch): what headless frames are
// painted at; the window lays it out scaled like the rest of the form.
inline constexpr int PlayfieldDesignWidth = 249;
inline constexpr int PlayfieldDesignHeight = 371;

// Redraws all of a w x h playfield. Cells are outlined with whatever pen the
// last star left on the canvas, so the outlines shimmer with the stars.
void PaintPlayfield(Canvas& canvas, int w, int h, const Game& game, const TStars& stars);

} // namespace kolvain
