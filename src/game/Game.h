// The game model: board, piece catalogue, palette, falling piece, counters and rules.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "game/Random.h"
#include "input/VirtualKeys.h"

namespace kolvain {

constexpr int BoardCols = 15;
constexpr int BoardRows = 22;
constexpr int CellSize = 20; // pixels of one cell on the playfield's canvas

constexpr int PieceKinds = 7;
constexpr int Rotations = 4;
constexpr int FrameSize = 4;

// 0 is an empty cell; 1 to 7 pick an entry of Colors. Kind k paints with k + 1.
using ColorIndex = std::int32_t;
// 0x00BBGGRR, red in the low byte.
using ColorWord = std::uint32_t;

using ShapeFrame = std::array<std::array<ColorIndex, FrameSize>, FrameSize>;
using ShapeTable = std::array<std::array<ShapeFrame, Rotations>, PieceKinds>;
using TBoard = std::array<std::array<ColorIndex, BoardCols>, BoardRows>;

// Shapes[kind][rotation][row][column]; a higher rotation is a quarter turn clockwise.
extern const ShapeTable Shapes;
extern const std::array<ColorWord, 8> Colors;

// Calls visit(row, column, colour) for every filled cell of a frame, row by row
// from the top, each row from the left; row and column are offsets from the
// piece's position. A visit that returns bool stops the walk with false, and
// the walk then returns false.
template <typename Visit>
bool ForEachFilledCell(const ShapeFrame& frame, Visit&& visit)
{
    for (int i = 0; i < FrameSize; ++i) {
        for (int j = 0; j < FrameSize; ++j) {
            const ColorIndex v = frame[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (v == 0)
                continue;
            if constexpr (std::is_same_v<std::invoke_result_t<Visit&, int, int, ColorIndex>, bool>) {
                if (!visit(i, j, v))
                    return false;
            } else {
                visit(i, j, v);
            }
        }
    }
    return true;
}

constexpr std::uint32_t StartInterval = 600; // ms between gravity steps at start-up
constexpr std::uint32_t IntervalStep = 5;    // ms taken off per removed row
constexpr std::uint32_t MinInterval = 5;     // gravity never gets faster than this
// The box that says the game is over: its text and its title.
inline constexpr const char* GameOverText = "Oyun Bitti!";
inline constexpr const char* GameOverTitle = "Kolvain";

// Everything the rules change. One lives as long as the window; nothing resets
// it for a new game, so Start after game over plays on the full board.
struct Game {
    TBoard Board{};
    std::int32_t PieceX = 0;
    std::int32_t PieceY = 0;
    std::int32_t PieceKind = 0;
    std::int32_t PieceRotation = 0;
    std::int32_t Level = 1;
    std::int32_t LineCount = 0;
    std::int32_t Score = 0;
};

enum class ValueLabel { Level, Speed, Score }; // Label2, Label4, Label6

// What the rules ask of the window around them, in the order they ask it.
class GameEffects {
public:
    virtual std::uint32_t GravityInterval() const = 0;
    virtual void SetGravityInterval(std::uint32_t ms) = 0;
    virtual void EnableGravity() = 0;
    virtual void DisableGravity() = 0;
    virtual void SetLabel(ValueLabel label, const char* text) = 0;
    virtual void PlayRowSound() = 0;
    virtual void PlayLevelMusic() = 0; // the track of the level the level label shows
    virtual void PlayIntroMusic() = 0;
    // Modal: returns when the player has closed the box.
    virtual void ShowMessage(const char* text, const char* title) = 0;

protected:
    ~GameEffects() = default;
};

// True when the current kind fits at column x, row y in the given rotation.
bool CanPlace(const Game& game, std::int32_t x, std::int32_t y, std::int32_t rotation);
// Enters a random piece at (3, 0); when it does not fit there the game is over.
void NewPiece(Game& game, Random& random, GameEffects& effects);
// One gravity tick: the piece falls a row or settles, full rows go, a new piece enters.
void GravityStep(Game& game, Random& random, GameEffects& effects);
// The player's arrow keys; true when the move was taken. Other keys change nothing.
bool MovePiece(Game& game, int key);
// Writes the falling piece into the board.
void LockPiece(Game& game);
// Removes every full row, bottom up, with score, speed and level effects per row.
void ClearLines(Game& game, GameEffects& effects);

// The Start button: gravity on, the level label back to 1 (the counters stay as
// they are), then the level's music.
void StartGame(GameEffects& effects);
// The Pause button: gravity off, then the intro music again.
void PauseGame(GameEffects& effects);

// The form's creation sequence for the model: empty board, first piece, gravity
// interval, then the clock seeding (the first piece is drawn before it).
void SetUpGame(Game& game, Random& random, GameEffects& effects, std::uint32_t clockSeconds);

} // namespace kolvain
