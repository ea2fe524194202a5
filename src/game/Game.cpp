// The rules: placement, entry and game over, gravity, the player's moves, settling, rows, start and pause.
#include "game/Game.h"

#include <cstdio>

namespace kolvain {

namespace {

constexpr std::int32_t EntryX = 3;
constexpr std::int32_t EntryY = 0;
constexpr int RowsPerLevel = 5;
constexpr std::int32_t PointsPerRow = 10;

const ShapeFrame& Frame(const Game& game, std::int32_t rotation)
{
    return Shapes[game.PieceKind][rotation];
}

bool RowIsFull(const TBoard& board, int r)
{
    for (ColorIndex cell : board[r]) {
        if (cell == 0)
            return false;
    }
    return true;
}

// The interval only shrinks to MinInterval: at 0 the timer would stop firing and
// below it the unsigned value would wrap to some 49 days.
std::uint32_t Faster(std::uint32_t interval)
{
    return interval >= MinInterval + IntervalStep ? interval - IntervalStep : MinInterval;
}

void ShowNumber(GameEffects& effects, ValueLabel label, const char* format, auto value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    effects.SetLabel(label, text);
}

} // namespace

bool CanPlace(const Game& game, std::int32_t x, std::int32_t y, std::int32_t rotation)
{
    return ForEachFilledCell(Frame(game, rotation), [&](int i, int j, ColorIndex) {
        // Widened so that no x or y, however far off, can overflow.
        const std::int64_t col = std::int64_t{x} + j;
        const std::int64_t row = std::int64_t{y} + i;
        return col >= 0 && col < BoardCols && row >= 0 && row < BoardRows &&
               game.Board[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == 0;
    });
}

void NewPiece(Game& game, Random& random, GameEffects& effects)
{
    game.PieceKind = static_cast<std::int32_t>(random.Below(PieceKinds));
    game.PieceRotation = 0;
    game.PieceX = EntryX;
    game.PieceY = EntryY;
    if (!CanPlace(game, EntryX, EntryY, 0)) {
        // The overlapping piece stays where it is and is still drawn.
        effects.DisableGravity();
        effects.ShowMessage(GameOverText, GameOverTitle);
    }
}

void GravityStep(Game& game, Random& random, GameEffects& effects)
{
    if (CanPlace(game, game.PieceX, game.PieceY + 1, game.PieceRotation)) {
        ++game.PieceY;
        return;
    }
    LockPiece(game);
    ClearLines(game, effects);
    NewPiece(game, random, effects);
}

bool MovePiece(Game& game, int key)
{
    std::int32_t x = game.PieceX;
    std::int32_t y = game.PieceY;
    std::int32_t rotation = game.PieceRotation;
    switch (key) {
    case VK_LEFT: --x; break;
    case VK_RIGHT: ++x; break;
    case VK_DOWN: ++y; break;
    case VK_UP: rotation = (game.PieceRotation + 1) % Rotations; break;
    default: break;
    }
    if (!CanPlace(game, x, y, rotation))
        return false;
    game.PieceX = x;
    game.PieceY = y;
    game.PieceRotation = rotation;
    return true;
}

void LockPiece(Game& game)
{
    // After a game over the piece may overlap settled cells; it overwrites them.
    ForEachFilledCell(Frame(game, game.PieceRotation),
                      [&](int i, int j, ColorIndex v) { game.Board[game.PieceY + i][game.PieceX + j] = v; });
}

void ClearLines(Game& game, GameEffects& effects)
{
    int r = BoardRows - 1;
    while (r >= 0) {
        if (!RowIsFull(game.Board, r)) {
            --r;
            continue;
        }
        // Drop everything above by one; r is looked at again, it holds a new row now.
        for (int j = r; j >= 1; --j)
            game.Board[j] = game.Board[j - 1];
        game.Board[0].fill(0);

        effects.PlayRowSound();
        ++game.LineCount;
        game.Score += PointsPerRow;
        const std::uint32_t interval = Faster(effects.GravityInterval());
        effects.SetGravityInterval(interval);
        ShowNumber(effects, ValueLabel::Speed, "%u", interval);
        ShowNumber(effects, ValueLabel::Score, "%i", game.Score);
        if (game.LineCount == RowsPerLevel) {
            ++game.Level;
            game.LineCount = 0;
            ShowNumber(effects, ValueLabel::Level, "%i", game.Level);
        }
    }
}

void StartGame(GameEffects& effects)
{
    effects.EnableGravity();
    ShowNumber(effects, ValueLabel::Level, "%i", 1);
    effects.PlayLevelMusic();
}

void PauseGame(GameEffects& effects)
{
    effects.DisableGravity();
    effects.PlayIntroMusic();
}

void SetUpGame(Game& game, Random& random, GameEffects& effects, std::uint32_t clockSeconds)
{
    for (auto& row : game.Board)
        row.fill(0);
    NewPiece(game, random, effects);
    effects.SetGravityInterval(StartInterval);
    random.Seed(clockSeconds);
}

} // namespace kolvain
