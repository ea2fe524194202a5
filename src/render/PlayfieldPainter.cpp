// The incremental playfield painter: what moved is repainted, the rest of the canvas stays.
//
// A pixel of the playfield shows, from the top down: the cell drawn there (the
// falling piece's over the board's), else the last star whose square holds it,
// else the black sky. So a pixel can only change where a star's square was or
// is now, where the cell on top changed, or on a cell's outline when the pen the
// cells are outlined with changed (it is the grey of the last star drawn, so it
// changes on almost every frame).
#include "render/PlayfieldPainter.h"

#include <algorithm>

#include "canvas/Draw.h"
#include "render/PlayfieldParts.h"

namespace kolvain {

using namespace playfield;

namespace {

constexpr int Area(TRect r) noexcept
{
    return IsEmpty(r) ? 0 : (r.Right - r.Left) * (r.Bottom - r.Top);
}

constexpr bool Overlap(TRect a, TRect b) noexcept
{
    return !IsEmpty(Intersect(a, b));
}

// Reported rectangles that waste no more than this many pixels by joining are
// joined: a trip to the window system costs more than copying that many.
constexpr int CheapWaste = 256;

// The pen the cells are outlined with: the last star drawn left it on the canvas.
template <typename Marks>
TColor CellPen(const Marks& marks, TColor penBefore)
{
    for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
        if (it->Drawn)
            return it->Grey;
    }
    return penBefore;
}

// The brush a full paint leaves: that of the last thing it drew, cells off the
// canvas included, as PaintPlayfield sets the brush for them too.
template <typename Marks>
TColor FinalBrush(const Game& game, const Marks& marks)
{
    // The piece is drawn last, its cells in the frame's order.
    ColorIndex last = 0;
    ForEachFilledCell(Shapes[game.PieceKind][game.PieceRotation], [&](int, int, ColorIndex v) { last = v; });
    if (last != 0)
        return Colors[last];
    for (auto row = game.Board.rbegin(); row != game.Board.rend(); ++row) {
        for (auto cell = row->rbegin(); cell != row->rend(); ++cell) {
            if (*cell != 0)
                return Colors[*cell];
        }
    }
    return CellPen(marks, Black);
}

// Redraws only the one-pixel outline of a cell whose inside is as it was.
void Outline(Canvas& canvas, int column, int row)
{
    const TRect r = CellSquare(column, row);
    canvas.FrameRect(r.Left, r.Top, r.Right, r.Bottom);
}

} // namespace

void PlayfieldPainter::Paint(Canvas& canvas, int w, int h, const Game& game, const TStars& stars, bool canvasKept)
{
    if (!canvasKept || !painted_ || w != w_ || h != h_) {
        PaintWhole(canvas, w, h, game, stars);
        return;
    }
    const TRect field{0, 0, w, h};
    const StarMarks marks = MarkStars(stars, w, h);
    const TColor cellPen = CellPen(marks, canvas.PenColor);
    TopCells(game, nextTop_);
    dirty_.clear();
    changed_.clear();

    // A star that moved or changed its grey: its old and its new square, as one
    // rectangle when they are a step apart, as they are unless it started again.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const StarMark& was = marks_[i];
        const StarMark& is = marks[i];
        if (was == is)
            continue;
        const TRect before = StarSquare(was.X, was.Y);
        const TRect after = StarSquare(is.X, is.Y);
        if (was.Drawn && is.Drawn && Area(Union(before, after)) <= 2 * Area(before) + CheapWaste) {
            dirty_.push_back(Intersect(Union(before, after), field));
            continue;
        }
        if (was.Drawn)
            dirty_.push_back(Intersect(before, field));
        if (is.Drawn)
            dirty_.push_back(Intersect(after, field));
    }

    // Cells: a new cell on top is repainted whole; with a new pen every other
    // cell gets its outline only. Each grid row reports the span of its cells
    // that changed, and rows with the same span are reported as one rectangle.
    const bool penChanged = cellPen != cellPen_;
    canvas.PenColor = cellPen;
    TRect rows{0, 0, 0, 0};
    for (int row = 0; row < rows_; ++row) {
        int first = columns_;
        int last = -1;
        for (int column = 0; column < columns_; ++column) {
            const auto at = static_cast<std::size_t>(row * columns_ + column);
            const bool content = nextTop_[at] != top_[at];
            if (content) {
                dirty_.push_back(Intersect(CellSquare(column, row), field));
            } else if (penChanged && nextTop_[at] != 0) {
                Outline(canvas, column, row);
            } else {
                continue;
            }
            first = std::min(first, column);
            last = std::max(last, column);
        }
        if (last < 0)
            continue;
        const TRect span = Intersect(Union(CellSquare(first, row), CellSquare(last, row)), field);
        if (!IsEmpty(rows) && rows.Left == span.Left && rows.Right == span.Right && rows.Bottom == span.Top) {
            rows.Bottom = span.Bottom;
        } else {
            AddChanged(rows);
            rows = span;
        }
    }
    AddChanged(rows);

    // From here on the new frame is what there is to draw.
    marks_ = marks;
    top_.swap(nextTop_);
    cellPen_ = cellPen;
    for (const TRect r : dirty_) {
        Repaint(canvas, r);
        AddChanged(r); // the cells' are inside their rows' spans already
    }
    MergeOverlapping();
    canvas.PenColor = cellPen;
    canvas.BrushColor = FinalBrush(game, marks);
}

void PlayfieldPainter::PaintWhole(Canvas& canvas, int w, int h, const Game& game, const TStars& stars)
{
    PaintPlayfield(canvas, w, h, game, stars);
    w_ = w;
    h_ = h;
    columns_ = std::max(0, (w + CellSize - 1) / CellSize);
    rows_ = std::max(0, (h + CellSize - 1) / CellSize);
    const auto squares = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    top_.resize(squares);
    nextTop_.resize(squares);
    TopCells(game, top_);
    marks_ = MarkStars(stars, w, h);
    cellPen_ = canvas.PenColor; // what the cells were outlined with
    painted_ = true;
    changed_.clear();
    AddChanged({0, 0, std::max(w, 0), std::max(h, 0)});
}

PlayfieldPainter::StarMarks PlayfieldPainter::MarkStars(const TStars& stars, int w, int h)
{
    StarMarks marks{};
    const float reach = Reach(w, h);
    for (std::size_t i = 0; i < marks.size(); ++i)
        marks[i].Drawn = PlaceStar(stars[i], w, h, reach, marks[i].X, marks[i].Y, marks[i].Grey);
    return marks;
}

void PlayfieldPainter::TopCells(const Game& game, std::vector<ColorIndex>& top) const
{
    std::fill(top.begin(), top.end(), 0);
    const auto put = [&](int column, int row, ColorIndex v) {
        if (column >= 0 && column < columns_ && row >= 0 && row < rows_)
            top[static_cast<std::size_t>(row * columns_ + column)] = v;
    };
    for (int r = 0; r < BoardRows; ++r) {
        for (int c = 0; c < BoardCols; ++c)
            put(c, r, game.Board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
    }
    // The piece covers whatever it overlaps, so only its non-empty squares count.
    ForEachFilledCell(Shapes[game.PieceKind][game.PieceRotation],
                      [&](int i, int j, ColorIndex v) { put(game.PieceX + j, game.PieceY + i, v); });
}

void PlayfieldPainter::Repaint(Canvas& canvas, TRect r) const
{
    if (IsEmpty(r))
        return;
    canvas.SetClip(r);
    canvas.BrushColor = Black;
    canvas.FillRect(r);
    for (const StarMark& m : marks_) {
        const TRect square = StarSquare(m.X, m.Y);
        if (!m.Drawn || !Overlap(square, r))
            continue;
        canvas.BrushColor = m.Grey;
        canvas.PenColor = m.Grey;
        canvas.Rectangle(square.Left, square.Top, square.Right, square.Bottom);
    }
    // r lies inside the field, so inside the grid too.
    canvas.PenColor = cellPen_;
    for (int row = r.Top / CellSize; row <= (r.Bottom - 1) / CellSize; ++row) {
        for (int column = r.Left / CellSize; column <= (r.Right - 1) / CellSize; ++column) {
            const ColorIndex v = top_[static_cast<std::size_t>(row * columns_ + column)];
            if (v != 0)
                PaintCell(canvas, column, row, v);
        }
    }
    canvas.ClearClip();
}

void PlayfieldPainter::AddChanged(TRect r)
{
    if (IsEmpty(r))
        return;
    // Joined to the rectangle that grows least by taking it in, when that wastes
    // little or when there are as many rectangles as are wanted already.
    TRect* best = nullptr;
    int bestGrowth = 0;
    for (TRect& c : changed_) {
        const int growth = Area(Union(c, r)) - Area(c);
        if (best == nullptr || growth < bestGrowth) {
            best = &c;
            bestGrowth = growth;
        }
    }
    if (best != nullptr && (bestGrowth - Area(r) <= CheapWaste || changed_.size() >= MaxChanged)) {
        *best = Union(*best, r);
        return;
    }
    changed_.push_back(r);
}

void PlayfieldPainter::MergeOverlapping()
{
    // Overlapping rectangles would put the same pixels on screen twice. A merged
    // one may reach others it did not before, so start again after each merge.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < changed_.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < changed_.size() && !merged; ++j) {
                if (!Overlap(changed_[i], changed_[j]))
                    continue;
                changed_[i] = Union(changed_[i], changed_[j]);
                changed_.erase(changed_.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
}

} // namespace kolvain
