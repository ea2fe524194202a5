// A simple player for long runs: picks a landing spot and steers there with the arrow keys.
#pragma once

#include "game/Game.h"

namespace kolvain::testing {

// Chooses where the current piece should land: most rows removed, then fewest holes,
// then lowest. Works on copies, allocates nothing.
class Autopilot {
public:
    // The key that brings the falling piece closer to its target, or 0 when it is there.
    int NextKey(const Game& game)
    {
        if (game.PieceKind != kind_ || game.PieceY < lastY_)
            Plan(game);
        lastY_ = game.PieceY;
        if (game.PieceRotation != rotation_ && CanPlace(game, game.PieceX, game.PieceY, (game.PieceRotation + 1) % Rotations))
            return VK_UP;
        if (game.PieceX < x_)
            return VK_RIGHT;
        if (game.PieceX > x_)
            return VK_LEFT;
        return 0;
    }

private:
    // Rows removed count most; holes, height and a ragged surface count against.
    static int Score(Game copy, std::int32_t x, std::int32_t rotation)
    {
        copy.PieceX = x;
        copy.PieceRotation = rotation;
        while (CanPlace(copy, x, copy.PieceY + 1, rotation))
            ++copy.PieceY;
        LockPiece(copy);
        int full = 0;
        for (const auto& row : copy.Board) {
            bool isFull = true;
            for (ColorIndex cell : row)
                isFull = isFull && cell != 0;
            full += isFull ? 1 : 0;
        }
        int heights = 0;
        int holes = 0;
        int bumps = 0;
        int previous = -1;
        for (int c = 0; c < BoardCols; ++c) {
            int height = 0;
            for (int r = 0; r < BoardRows; ++r) {
                const bool filled = copy.Board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != 0;
                if (filled && height == 0)
                    height = BoardRows - r;
                else if (!filled && height != 0)
                    ++holes;
            }
            heights += height;
            if (previous >= 0)
                bumps += height > previous ? height - previous : previous - height;
            previous = height;
        }
        return full * 76 - heights * 51 - holes * 36 - bumps * 18;
    }

    void Plan(const Game& game)
    {
        kind_ = game.PieceKind;
        rotation_ = game.PieceRotation;
        x_ = game.PieceX;
        int best = -1000000;
        for (std::int32_t r = 0; r < Rotations; ++r) {
            for (std::int32_t x = -2; x < BoardCols; ++x) {
                if (!CanPlace(game, x, game.PieceY, r))
                    continue;
                const int score = Score(game, x, r);
                if (score > best) {
                    best = score;
                    rotation_ = r;
                    x_ = x;
                }
            }
        }
    }

    std::int32_t kind_ = -1;
    std::int32_t lastY_ = 0;
    std::int32_t rotation_ = 0;
    std::int32_t x_ = 0;
};

} // namespace kolvain::testing
