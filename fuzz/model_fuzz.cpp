// libFuzzer target: bytes as moves, gravity and star ticks on the model itself,
// checking the invariants the painter and the board rely on after every step.
#include <cstdint>
#include <cstdlib>

#include "QuietEffects.h"
#include "game/Game.h"
#include "render/Playfield.h"
#include "stars/Stars.h"

namespace {

using namespace kolvain;

// Aborts instead of using assert, so a broken invariant still stops the run in builds with NDEBUG,
// and libFuzzer keeps the input that led to it.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Every filled cell of the falling piece lies on the board.
void CheckPieceOnBoard(const Game& game)
{
    // Both indices must be in range before they select a frame from Shapes below.
    Check(game.PieceKind >= 0 && game.PieceKind < PieceKinds);
    Check(game.PieceRotation >= 0 && game.PieceRotation < Rotations);
    const ShapeFrame& frame = Shapes[static_cast<std::size_t>(game.PieceKind)][static_cast<std::size_t>(game.PieceRotation)];
    for (int i = 0; i < FrameSize; ++i) {
        for (int j = 0; j < FrameSize; ++j) {
            // Empty cells may hang over the edge, so PieceX itself can be negative while every
            // filled cell is on the board.
            if (frame[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] == 0)
                continue;
            Check(game.PieceX + j >= 0 && game.PieceX + j < BoardCols);
            Check(game.PieceY + i >= 0 && game.PieceY + i < BoardRows);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Built once and shared by all inputs; the canvas draws into this frame, so the frame comes
    // first.
    static PixelBuffer frame(PlayfieldDesignWidth, PlayfieldDesignHeight);
    static Canvas canvas(frame);
    Game game;
    Random random;
    testing::QuietEffects effects;
    TStars stars{};
    std::uint32_t seed = 0;
    // The first four bytes form the seed, high byte first: 01 02 alone gives 0x0102, and no steps
    // follow.
    for (std::size_t i = 0; i < size && i < 4; ++i)
        seed = seed << 8 | data[i];
    SetUpGame(game, random, effects, seed);
    InitStars(stars, random, PlayfieldDesignWidth, PlayfieldDesignHeight);

    for (std::size_t i = 4; i < size; ++i) {
        const std::uint8_t op = data[i];
        // Of the 256 byte values, 128 move, 96 apply gravity, 28 move stars and 4 paint.
        if (op < 0x80) {
            MovePiece(game, VK_LEFT + (op & 3));
        } else if (op < 0xE0) {
            GravityStep(game, random, effects);
        } else if (op < 0xFC) {
            MoveStars(stars, random, PlayfieldDesignWidth, PlayfieldDesignHeight);
        } else {
            PaintPlayfield(canvas, PlayfieldDesignWidth, PlayfieldDesignHeight, game, stars);
        }
        CheckPieceOnBoard(game);
        Check(effects.Interval >= MinInterval);
        // With Rows at 7, the score must be 70 and the level 1 + 7 / 5 = 2.
        Check(game.Score == effects.Rows * 10);
        Check(game.LineCount >= 0 && game.LineCount < 5);
        Check(game.Level == 1 + effects.Rows / 5);
        for (const TStar& s : stars)
            Check(s.X >= 0 && s.X < PlayfieldDesignWidth && s.Y >= 0 && s.Y < PlayfieldDesignHeight);
    }
    return 0;
}
