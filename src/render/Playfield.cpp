// The playfield painter: sky, stars, settled cells and the falling piece, back to front.
#include "render/Playfield.h"

#include <cmath>

#include "render/PlayfieldParts.h"

namespace kolvain {

namespace playfield {

namespace {

constexpr int NearGrey = 64; // a star at the centre
constexpr int FarGrey = 255; // a star at the corners or beyond

// Dark near the centre, white at the reach; all in float so every build agrees.
TColor StarGrey(const TStar& star, float cx, float cy, float reach)
{
    const float dx = star.X - cx;
    const float dy = star.Y - cy;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float level = d / reach * 191.0f + 64.0f;
    // Truncated, then held to 64..255; tested on the float so a zero reach cannot misbehave.
    int g = NearGrey;
    if (level >= static_cast<float>(FarGrey))
        g = FarGrey;
    else if (level >= static_cast<float>(NearGrey))
        g = static_cast<int>(level);
    return static_cast<TColor>(g + g * 256 + g * 65536);
}

} // namespace

float Reach(int w, int h)
{
    const int cx = w / 2;
    const int cy = h / 2;
    return static_cast<float>(std::sqrt(static_cast<double>(cx * cx + cy * cy)));
}

bool PlaceStar(const TStar& star, int w, int h, float reach, int& px, int& py, TColor& grey)
{
    // Truncation toward zero: a star at -0.5 still lands on pixel 0. The test is
    // made on the float, before the conversion, so no position can overflow it.
    if (!(star.X > -1.0f && star.X < static_cast<float>(w) && star.Y > -1.0f && star.Y < static_cast<float>(h)))
        return false;
    px = static_cast<int>(star.X);
    py = static_cast<int>(star.Y);
    grey = StarGrey(star, static_cast<float>(w / 2), static_cast<float>(h / 2), reach);
    return true;
}

void PaintCell(Canvas& canvas, int column, int row, ColorIndex v)
{
    canvas.BrushColor = Colors[v];
    const TRect r = CellSquare(column, row);
    canvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

} // namespace playfield

using namespace playfield;

void PaintPlayfield(Canvas& canvas, int w, int h, const Game& game, const TStars& stars)
{
    canvas.BrushColor = Black;
    canvas.FillRect({0, 0, w, h});

    const float reach = Reach(w, h);
    for (const TStar& star : stars) {
        int px = 0;
        int py = 0;
        TColor grey = Black;
        if (!PlaceStar(star, w, h, reach, px, py, grey))
            continue;
        canvas.BrushColor = grey;
        canvas.PenColor = grey; // also outlines every cell painted after it
        canvas.Rectangle(px - 1, py - 1, px + 2, py + 2);
    }

    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c) {
            const ColorIndex v = game.Board[r][c];
            if (v != 0)
                PaintCell(canvas, c, r, v);
        }
    }

    // Drawn in every state of the game, over whatever it overlaps.
    ForEachFilledCell(Shapes[game.PieceKind][game.PieceRotation],
                      [&](int i, int j, ColorIndex v) { PaintCell(canvas, game.PieceX + j, game.PieceY + i, v); });
}

} // namespace kolvain
