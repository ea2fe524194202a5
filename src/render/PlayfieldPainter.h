// Paints the playfield frame after frame, redrawing only what moved since the last frame.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "render/Playfield.h"

namespace kolvain {

// Remembers what it painted last (stars, the cell on top of every square of the
// grid, the outline pen, the size) so that the next frame on the same canvas
// repaints only the rectangles where a pixel may differ. The pixels, the pen and
// the brush it leaves are always those PaintPlayfield would leave.
class PlayfieldPainter {
public:
    // At most this many changed rectangles are reported: each one costs a trip
    // to the window system, so neighbours are merged into their bounds.
    static constexpr std::size_t MaxChanged = 24;

    // Paints a w x h playfield on canvas. canvasKept says the canvas still holds
    // this painter's last picture, untouched; without it everything is painted.
    void Paint(Canvas& canvas, int w, int h, const Game& game, const TStars& stars, bool canvasKept);

    // What the last Paint changed, in canvas coordinates, clipped to the
    // playfield: every pixel that differs from the frame before lies inside.
    // They may overlap and hold unchanged pixels too.
    std::span<const TRect> Changed() const noexcept { return changed_; }

private:
    // A star as it lands on the canvas: where its 3 x 3 square is and in what grey.
    struct StarMark {
        bool Drawn = false;
        int X = 0;
        int Y = 0;
        TColor Grey = 0;
        bool operator==(const StarMark&) const = default;
    };
    using StarMarks = std::array<StarMark, StarCount>;

    static StarMarks MarkStars(const TStars& stars, int w, int h);
    void PaintWhole(Canvas& canvas, int w, int h, const Game& game, const TStars& stars);
    void Remember(const StarMarks& marks, TColor cellPen);
    // Grid squares covering the canvas, each holding the colour index of the cell
    // drawn on top there (the falling piece's over the board's); 0 for none.
    void TopCells(const Game& game, std::vector<ColorIndex>& top) const;
    // Redraws everything overlapping r, with drawing clipped to r.
    void Repaint(Canvas& canvas, TRect r) const;
    void AddChanged(TRect r);
    void MergeOverlapping();

    int w_ = 0;
    int h_ = 0;
    int columns_ = 0; // of the grid over the canvas
    int rows_ = 0;
    bool painted_ = false;
    StarMarks marks_{};
    std::vector<ColorIndex> top_;
    std::vector<ColorIndex> nextTop_; // the new frame's, swapped in when done
    TColor cellPen_ = 0;
    std::vector<TRect> dirty_; // exact rectangles to repaint this frame
    std::vector<TRect> changed_;
};

} // namespace kolvain
