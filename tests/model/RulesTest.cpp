// The rules of play, checked through the effects they ask of the window.
#include <gtest/gtest.h>

#include "RecordingEffects.h"
#include "game/Game.h"

namespace kolvain {
namespace {

using testing::FillRow;
using testing::RecordingEffects;
using Log = std::vector<std::string>;

// Where the falling piece would land if it settled now.
TBoard WithPieceLocked(Game game)
{
    // The game is passed by value, so the piece is locked into a copy and the caller's game plays
    // on unchanged.
    LockPiece(game);
    return game.Board;
}

TEST(Rules, FreshStartEntersTheSPieceBeforeTheClockSeeding)
{
    Game game;
    game.Board[5][5] = 3; // whatever was there goes
    // Left unseeded on purpose: in this state the first draw below 7 gives 3, the S piece,
    // whatever clock value is passed to SetUpGame.
    Random random;
    RecordingEffects effects;
    SetUpGame(game, random, effects, 1700000000u);

    EXPECT_EQ(game.PieceKind, 3);
    EXPECT_EQ(game.PieceRotation, 0);
    EXPECT_EQ(game.PieceX, 3);
    EXPECT_EQ(game.PieceY, 0);
    EXPECT_EQ(effects.Log, (Log{"interval 600"}));

    // A settled cell holds the piece's kind plus one, so kind 3 leaves 4s. The comparison covers
    // the whole board, which also proves that the 3 put at row 5, column 5 was wiped.
    TBoard expected{};
    expected[1][4] = expected[1][5] = expected[2][3] = expected[2][4] = 4;
    EXPECT_EQ(WithPieceLocked(game), expected);

    // The generator must stand exactly where a fresh seeding leaves it. One draw made after the
    // seeding, or a piece drawn from the clock's seed, would show here or in the kind above.
    Random reseeded;
    reseeded.Seed(1700000000u);
    EXPECT_EQ(random.Low(), reseeded.Low());
    EXPECT_EQ(random.High(), reseeded.High());
}

TEST(Rules, TwoAdjacentRowsGoWithOnePieceAndTheRowsAboveDropKeepingTheirColours)
{
    Game game;
    FillRow(game, 21, {0}, 3);
    FillRow(game, 20, {0}, 6);
    game.Board[19][7] = 5;
    game.Board[19][8] = 7;
    // The upright straight piece in its frame column 1, filling column 0 of rows 18 to 21.
    game.PieceKind = 0;
    game.PieceRotation = 3;
    game.PieceX = -1;
    game.PieceY = 18;
    Random random;
    RecordingEffects effects;

    // The piece already stands on the floor (18 + 3 = 21, the last row), so this single step
    // settles it, clears both rows and enters the next piece.
    GravityStep(game, random, effects);

    // Each row is paid for separately: two sounds, the interval going 600, 595, 590 and the score
    // 10, 20, rather than one combined update.
    EXPECT_EQ(effects.Log, (Log{"sound res\\s1.wav", "interval 595", "label Label4 595", "label Label6 10",
                                "sound res\\s1.wav", "interval 590", "label Label4 590", "label Label6 20"}));
    EXPECT_EQ(game.Score, 20);
    EXPECT_EQ(game.LineCount, 2);
    EXPECT_EQ(game.Level, 1);

    // Both cleared rows lay below, so everything above falls by two: the straight piece's
    // remaining cells go from rows 18 and 19 to 20 and 21, and the 5 and the 7 from row 19 to 21.
    TBoard expected{};
    expected[20][0] = 1;
    expected[21][0] = 1;
    expected[21][7] = 5;
    expected[21][8] = 7;
    EXPECT_EQ(game.Board, expected);
    EXPECT_EQ(game.PieceY, 0); // the next piece has entered
}

TEST(Rules, TheFifthRowRaisesTheLevelAfterScoreAndSpeed)
{
    Game game;
    // LineCount holds the rows since the last level, not a total: 4 + 1 reaches 5, which raises
    // the level and sets the count back to 0.
    game.LineCount = 4;
    game.Score = 40;
    FillRow(game, 21);
    RecordingEffects effects;
    // ClearLines works from the interval held by the effects, so the starting speed is set there
    // and not in the game: 580 - 5 = 575.
    effects.Interval = 580;

    ClearLines(game, effects);

    EXPECT_EQ(effects.Log,
              (Log{"sound res\\s1.wav", "interval 575", "label Label4 575", "label Label6 50", "label Label2 2"}));
    EXPECT_EQ(game.Level, 2);
    EXPECT_EQ(game.LineCount, 0);
}

TEST(Rules, GravityNeverGetsFasterThanFiveMilliseconds)
{
    struct Case {
        std::uint32_t before;
        std::uint32_t after;
    };
    // From 9 the step would give 4, which is held at 5. From 0 a plain unsigned subtraction would
    // wrap to 4294967291, so the limit has to be applied without going below zero.
    for (Case c : {Case{600, 595}, Case{10, 5}, Case{9, 5}, Case{5, 5}, Case{0, 5}}) {
        Game game;
        FillRow(game, 21);
        RecordingEffects effects;
        effects.Interval = c.before;
        ClearLines(game, effects);
        EXPECT_EQ(effects.Interval, c.after) << "from " << c.before;
        // Entry 2 follows the sound and the interval; the label must show the limited value, not
        // the raw difference.
        EXPECT_EQ(effects.Log[2], "label Label4 " + std::to_string(c.after)) << "from " << c.before;
    }
}

TEST(Rules, MovesAreTakenOnlyWhereThePieceFits)
{
    struct Case {
        const char* what;
        std::int32_t kind, rotation, x, y;
        int key;
        bool taken;
        std::int32_t newRotation, newX, newY;
    };
    // The board is 15 columns by 22 rows. The flat straight at x 11 covers columns 11 to 14, and
    // the square at y 19 covers rows 20 and 21, so both touch an edge. Rotation 1 of the straight
    // stands in frame column 2, so x -2 puts it in column 0. A refused key leaves position and
    // rotation as they were.
    const Case cases[] = {
        {"upright straight at the left wall cannot turn flat", 0, 1, -2, 5, VK_UP, false, 1, -2, 5},
        {"other upright straight at the left wall cannot turn", 0, 3, -1, 5, VK_UP, false, 3, -1, 5},
        {"upright straight cannot pass the left wall", 0, 1, -2, 5, VK_LEFT, false, 1, -2, 5},
        {"upright straight steps away from the wall", 0, 1, -2, 5, VK_RIGHT, true, 1, -1, 5},
        {"flat straight stops at the right wall", 0, 0, 11, 5, VK_RIGHT, false, 0, 11, 5},
        {"square stops on the floor", 1, 0, 4, 19, VK_DOWN, false, 0, 4, 19},
        {"down only moves, it does not settle", 1, 0, 4, 18, VK_DOWN, true, 0, 4, 19},
        {"turning wraps from 3 to 0", 2, 3, 5, 5, VK_UP, true, 0, 5, 5},
        {"another key is taken and changes nothing", 2, 1, 5, 5, 'A', true, 1, 5, 5},
    };
    for (const Case& c : cases) {
        Game game;
        game.PieceKind = c.kind;
        game.PieceRotation = c.rotation;
        game.PieceX = c.x;
        game.PieceY = c.y;
        EXPECT_EQ(MovePiece(game, c.key), c.taken) << c.what;
        EXPECT_EQ(game.PieceRotation, c.newRotation) << c.what;
        EXPECT_EQ(game.PieceX, c.newX) << c.what;
        EXPECT_EQ(game.PieceY, c.newY) << c.what;
    }
}

TEST(Rules, SettledCellsBlockMovesAndTheyAreNeverChecked)
{
    Game game;
    game.PieceKind = 1; // square: frame rows 1-2, columns 1-2
    game.PieceX = 4;
    game.PieceY = 10;
    // The square covers columns 5 and 6 of rows 11 and 12, so this cell is its direct neighbour on
    // the right.
    game.Board[11][7] = 5;
    EXPECT_FALSE(MovePiece(game, VK_RIGHT));
    EXPECT_TRUE(MovePiece(game, VK_LEFT));
    // Empty frame cells may hang off the board.
    EXPECT_TRUE(CanPlace(game, -1, -1, 0));
    // The square's left cells would be in column -2 + 1 = -1.
    EXPECT_FALSE(CanPlace(game, -2, 0, 0));
    // Adding a frame row to INT32_MAX in 32 bits would overflow, which is undefined for signed
    // numbers; such positions must still be refused.
    EXPECT_FALSE(CanPlace(game, 0, INT32_MAX, 0));
    EXPECT_FALSE(CanPlace(game, INT32_MIN, 0, 0));
}

TEST(Rules, GameOverStopsGravityAndStartAfterItPlaysOnTheFullBoard)
{
    // Column 14 stays open in rows 1 to 21, so no row is ever complete and no clearing can make
    // room for the next piece.
    Game game;
    for (int r = 1; r < BoardRows; ++r)
        FillRow(game, r, {14}, 6);
    game.PieceKind = 0; // flat straight in frame row 1: it rests on row 1, in row 0
    game.PieceX = 8;
    game.PieceY = -1;
    Random random;
    RecordingEffects effects;

    GravityStep(game, random, effects);

    EXPECT_EQ(effects.Log, (Log{"timer Timer1 off", "message Oyun Bitti! | Kolvain"}));
    EXPECT_FALSE(effects.GravityOn);
    EXPECT_EQ(game.PieceKind, 3); // from the generator as seeded at process start
    EXPECT_EQ(game.PieceX, 3);
    EXPECT_EQ(game.PieceY, 0);
    // The new piece is entered even though it overlaps; the failed fit is what ends the game.
    EXPECT_FALSE(CanPlace(game, 3, 0, 0));
    const TBoard settled = game.Board;
    for (int c = 8; c < 12; ++c)
        EXPECT_EQ(settled[0][static_cast<std::size_t>(c)], 1);

    // Start again: the overlapping piece cannot fall, settles over the cells below
    // it, and the next piece ends the game once more.
    effects.GravityOn = true;
    effects.Log.clear();
    // Taken before the step, which replaces the piece. The S writes its 4s over four of the 6s,
    // and that is the only change the board may show.
    const TBoard overwritten = WithPieceLocked(game);
    GravityStep(game, random, effects);

    EXPECT_EQ(game.Board, overwritten);
    EXPECT_NE(game.Board, settled);
    EXPECT_EQ(effects.Log, (Log{"timer Timer1 off", "message Oyun Bitti! | Kolvain"}));
    EXPECT_EQ(game.Score, 0);
}

TEST(Rules, StartAndPauseAskForTheirEffectsInTheButtonsOrder)
{
    RecordingEffects effects;
    effects.GravityOn = false;
    // Another value than 1, so the check below proves that start rewrote the label. Setting it is
    // logged too, hence the clearing that follows.
    effects.SetLabel(ValueLabel::Level, "4");
    effects.Log.clear();

    // Start is given only the effects and no game, so the label goes to 1 without regard to the
    // game's level.
    StartGame(effects);
    EXPECT_EQ(effects.Log, (Log{"timer Timer1 on", "label Label2 1", "music level"}));
    EXPECT_TRUE(effects.GravityOn);
    EXPECT_STREQ(effects.Labels[0], "1");

    effects.Log.clear();
    PauseGame(effects);
    EXPECT_EQ(effects.Log, (Log{"timer Timer1 off", "music intro"}));
    EXPECT_FALSE(effects.GravityOn);
    EXPECT_STREQ(effects.Labels[0], "1") << "pause leaves the level label";
}

} // namespace
} // namespace kolvain
