// The playfield painter, checked pixel by pixel on a headless canvas.
#include <gtest/gtest.h>

#include "render/Playfield.h"

namespace kolvain {
namespace {

constexpr int W = PlayfieldDesignWidth;
constexpr int H = PlayfieldDesignHeight;
constexpr TColor Black = 0x000000;

TColor Grey(int g)
{
    return static_cast<TColor>(g * 0x010101);
}

class PlayfieldTest : public ::testing::Test {
protected:
    PlayfieldTest()
    {
        for (TStar& s : stars)
            s = {-5, -5, 0, 0, 2}; // off the field: not drawn
        game.PieceKind = 1; // square, frame rows 1-2 and columns 1-2
        game.PieceX = 8;
        game.PieceY = 10; // cells (11, 9) to (12, 10)
    }

    void Paint() { PaintPlayfield(canvas, W, H, game, stars); }
    TColor At(int x, int y) const { return FromPixel(frame.At(x, y)); }

    Game game;
    TStars stars{};
    PixelBuffer frame{W, H};
    Canvas canvas{frame};
};

TEST_F(PlayfieldTest, CellsAreOutlinedWithThePenOfTheLastStarEvenInLaterPaints)
{
    game.Board[0][0] = 5;
    Paint();
    EXPECT_EQ(At(0, 0), Black) << "no star was ever drawn: the pen is still black";
    EXPECT_EQ(At(10, 10), Colors[5]);

    stars[7] = {124, 185, 0, 0, 2}; // the centre: grey 64
    stars[9] = {0, 0, 0, 0, 2};     // the corner: grey 255, and the last one drawn
    Paint();
    EXPECT_EQ(At(124, 185), Grey(64));
    EXPECT_EQ(At(1, 1), Colors[5]) << "the cell is painted over the corner star";
    EXPECT_EQ(At(0, 0), Grey(255));
    EXPECT_EQ(At(19, 19), Grey(255));
    EXPECT_EQ(At(18, 18), Colors[5]);

    stars[7] = stars[9] = {-5, -5, 0, 0, 2};
    Paint();
    EXPECT_EQ(At(0, 0), Grey(255)) << "the pen outlives the paint";
    EXPECT_EQ(At(124, 185), Black);
}

TEST_F(PlayfieldTest, ACellCoversTwentyPixelsWithTheRightAndBottomEdgesExclusive)
{
    game.Board[2][3] = 2; // x 60..79, y 40..59
    Paint();
    EXPECT_EQ(At(60, 40), Black);   // outline
    EXPECT_EQ(At(79, 59), Black);   // outline, last pixel inside
    EXPECT_EQ(At(78, 58), Colors[2]);
    EXPECT_EQ(At(61, 41), Colors[2]);
    EXPECT_EQ(At(80, 50), Black);   // background beyond the cell
    EXPECT_EQ(At(70, 60), Black);
    EXPECT_EQ(At(59, 50), Black);
}

TEST_F(PlayfieldTest, StarsAreShadedSquaresClippedAtTheEdge)
{
    stars[0] = {-0.5f, 100.0f, 0, 0, 2}; // truncates to pixel 0
    stars[1] = {-1.0f, 200.0f, 0, 0, 2}; // truncates to -1: not drawn
    stars[2] = {248.9f, 370.9f, 0, 0, 2}; // the far corner pixel
    Paint();
    const TColor edge = At(0, 100);
    EXPECT_NE(edge, Black);
    EXPECT_EQ(At(0, 99), edge);
    EXPECT_EQ(At(1, 101), edge);
    EXPECT_EQ(At(2, 100), Black);
    EXPECT_EQ(At(0, 200), Black);
    EXPECT_EQ(At(248, 370), Grey(255));
    EXPECT_EQ(At(247, 369), Grey(255));
}

TEST_F(PlayfieldTest, TheFallingPieceIsDrawnOverSettledCellsAndEmptyCellsShowTheStars)
{
    game.Board[11][9] = 6;   // under the falling square, as after a game over
    game.Board[12][11] = 7;  // beside it
    stars[0] = {230.0f, 250.0f, 0, 0, 2}; // inside cell (12, 11): hidden
    stars[1] = {150.0f, 50.0f, 0, 0, 2};  // in an empty cell: shows
    Paint();
    EXPECT_EQ(At(185, 225), Colors[2]); // square's colour, not the settled 6
    EXPECT_EQ(At(230, 250), Colors[7]);
    EXPECT_NE(At(150, 50), Black);
}

} // namespace
} // namespace kolvain
