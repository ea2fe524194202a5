// The incremental playfield painter against the full one: frame after frame, the same
// pixels, pen and brush, and every pixel that changed inside a reported rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "Autopilot.h"
#include "QuietEffects.h"
#include "WindowPlayfield.h"
#include "canvas/Draw.h"
#include "render/PlayfieldPainter.h"

namespace kolvain {
namespace {

using testing::Autopilot;
using testing::QuietEffects;

// The canvas sits inside a larger buffer, as the playfield does on the form; the
// margin must never be touched.
constexpr int Margin = 3;
constexpr std::uint32_t MarginPixel = 0x00123456;

// One frame of a scenario: what changes in the game and the stars before it is painted.
using Step = std::function<void(int frame, Game& game, TStars& stars)>;

struct Scenario {
    std::string Name;
    int W;
    int H;
    int Frames;
    std::function<Step()> Start; // a fresh run of the scenario
    // Of the field, what may be reported on average: a painter that reported all
    // of it every frame would pass every other check.
    double MaxShare = 1.0;
};

class Checker {
public:
    Checker(int w, int h) : w_(w), h_(h), screen_(w + 2 * Margin, h + 2 * Margin), kept_(screen_, Area())
    {
        std::fill(screen_.Data(), screen_.Data() + static_cast<std::size_t>(screen_.Width()) * screen_.Height(),
                  MarginPixel);
    }

    // Paints the frame both ways and compares; false (with a message) on the first difference.
    ::testing::AssertionResult Frame(const Game& game, const TStars& stars, bool kept)
    {
        const PixelBuffer before = screen_;
        painter_.Paint(kept_, w_, h_, game, stars, kept);

        // The reference: a full paint on fresh memory with the pen the last one left.
        PixelBuffer fresh(w_, h_);
        std::fill(fresh.Data(), fresh.Data() + static_cast<std::size_t>(w_) * h_, 0x00ABCDEFu);
        Canvas full(fresh);
        full.PenColor = referencePen_;
        full.BrushColor = 0x00777777;
        PaintPlayfield(full, w_, h_, game, stars);
        referencePen_ = full.PenColor;

        if (kept_.PenColor != full.PenColor || kept_.BrushColor != full.BrushColor)
            return ::testing::AssertionFailure() << "pen " << kept_.PenColor << " vs " << full.PenColor << ", brush "
                                                 << kept_.BrushColor << " vs " << full.BrushColor;
        if (painter_.Changed().size() > PlayfieldPainter::MaxChanged)
            return ::testing::AssertionFailure() << painter_.Changed().size() << " rectangles reported";
        for (const TRect r : painter_.Changed()) {
            if (IsEmpty(r) || !Covers({0, 0, w_, h_}, r))
                return ::testing::AssertionFailure() << "reported " << r.Left << "," << r.Top << "," << r.Right << ","
                                                     << r.Bottom << " outside the field or empty";
        }
        for (int y = 0; y < screen_.Height(); ++y) {
            if (!RowAsPainted(y, fresh))
                return Difference(y, fresh);
            if (y < Margin || y >= Margin + h_ || SameRow(screen_, before, y))
                continue;
            for (int x = Margin; x < Margin + w_; ++x) {
                if (screen_.At(x, y) != before.At(x, y) && !Reported(x - Margin, y - Margin))
                    return ::testing::AssertionFailure() << "pixel " << x - Margin << "," << y - Margin
                                                         << " changed unreported";
            }
        }
        reportedArea_ += ReportedArea();
        return ::testing::AssertionSuccess();
    }

    // All the rectangles reported so far, in pixels; a share of the field's.
    double ReportedShare(int frames) const { return static_cast<double>(reportedArea_) / frames / (w_ * h_); }

private:
    TRect Area() const { return {Margin, Margin, Margin + w_, Margin + h_}; }

    static bool SameRow(const PixelBuffer& a, const PixelBuffer& b, int y)
    {
        const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(a.Width());
        return std::equal(a.Data() + at, a.Data() + at + a.Width(), b.Data() + at);
    }

    // Row y of the screen: the full paint's pixels inside the field, the margin's outside.
    std::uint32_t Expected(int x, int y, const PixelBuffer& fresh) const
    {
        return Contains({0, 0, w_, h_}, x - Margin, y - Margin) ? fresh.At(x - Margin, y - Margin) : MarginPixel;
    }

    bool RowAsPainted(int y, const PixelBuffer& fresh) const
    {
        for (int x = 0; x < screen_.Width(); ++x) {
            if (screen_.At(x, y) != Expected(x, y, fresh))
                return false;
        }
        return true;
    }

    ::testing::AssertionResult Difference(int y, const PixelBuffer& fresh) const
    {
        int x = 0;
        while (screen_.At(x, y) == Expected(x, y, fresh))
            ++x;
        return ::testing::AssertionFailure() << "pixel " << x - Margin << "," << y - Margin << " is "
                                             << screen_.At(x, y) << ", a full paint makes " << Expected(x, y, fresh);
    }

    bool Reported(int x, int y) const
    {
        for (const TRect r : painter_.Changed()) {
            if (Contains(r, x, y))
                return true;
        }
        return false;
    }

    long long ReportedArea() const
    {
        long long area = 0;
        for (const TRect r : painter_.Changed())
            area += static_cast<long long>(r.Right - r.Left) * (r.Bottom - r.Top);
        return area;
    }

    int w_;
    int h_;
    PixelBuffer screen_;
    Canvas kept_;
    PlayfieldPainter painter_;
    TColor referencePen_ = 0x000000;
    long long reportedArea_ = 0;
};

// A game the autopilot plays for steeredRows rows, then lets go so the stack
// grows to the top and past the game's end; the stars fly every frame.
Step PlayedGame(int w, int h, int steeredRows)
{
    struct Play {
        Random random;
        QuietEffects effects;
        Autopilot pilot;
    };
    auto play = std::make_shared<Play>();
    return [play, w, h, steeredRows](int frame, Game& game, TStars& stars) {
        if (frame == 0) {
            SetUpGame(game, play->random, play->effects, 777);
            InitStars(stars, play->random, w, h);
            return;
        }
        if (play->effects.Rows < steeredRows)
            MovePiece(game, play->pilot.NextKey(game));
        if (frame % 2 == 0)
            GravityStep(game, play->random, play->effects);
        MoveStars(stars, play->random, w, h);
    };
}

// Anything goes: cells appear and vanish anywhere, the piece jumps about, off the
// board too, and stars land at fractional and slightly negative places or
// leave the field, so that some frames have no star drawn at all.
Step Chaos(int w, int h, std::uint32_t seed)
{
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng, w, h](int frame, Game& game, TStars& stars) {
        std::mt19937& r = *rng;
        const auto pick = [&r](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); };
        const auto place = [&r](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(r); };
        for (int i = pick(0, 12); i > 0; --i)
            game.Board[static_cast<std::size_t>(pick(0, BoardRows - 1))][static_cast<std::size_t>(pick(0, BoardCols - 1))] =
                pick(0, 7);
        if (frame % 3 == 0) {
            game.PieceKind = pick(0, PieceKinds - 1);
            game.PieceRotation = pick(0, Rotations - 1);
            game.PieceX = pick(-4, BoardCols + 1);
            game.PieceY = pick(-4, BoardRows + 1);
        }
        const bool dark = frame % 17 < 3; // every star away for a few frames
        for (TStar& s : stars) {
            if (dark)
                s.X = -2.0f;
            else if (pick(0, 3) == 0)
                s = {place(-1.5f, static_cast<float>(w) + 1.0f), place(-1.5f, static_cast<float>(h) + 1.0f), 0, 0, 2};
            else
                s.X += place(-3.0f, 3.0f);
        }
    };
}

// The board full to the top, the piece along the edges and corners, stars flying.
Step FullBoardPieceAtTheEdges(int w, int h)
{
    auto random = std::make_shared<Random>();
    return [random, w, h](int frame, Game& game, TStars& stars) {
        if (frame == 0) {
            for (int r = 0; r < BoardRows; ++r)
                for (int c = 0; c < BoardCols; ++c)
                    game.Board[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 1 + (r * 3 + c) % 7;
            InitStars(stars, *random, w, h);
        }
        static constexpr int Xs[] = {-2, -1, 0, BoardCols - 3, BoardCols - 2, BoardCols - 1};
        game.PieceKind = frame % PieceKinds;
        game.PieceRotation = (frame / PieceKinds) % Rotations;
        game.PieceX = Xs[frame % 6];
        game.PieceY = frame % 5 == 0 ? BoardRows - 2 : (frame % 5) - 1;
        MoveStars(stars, *random, w, h);
    };
}

class PlayfieldPainterTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(PlayfieldPainterTest, EveryFrameEqualsAFullPaintAndEveryChangeIsReported)
{
    const Scenario& s = GetParam();
    Checker checker(s.W, s.H);
    const Step change = s.Start();
    Game game;
    TStars stars{};
    for (int frame = 0; frame < s.Frames; ++frame) {
        change(frame, game, stars);
        // Now and then the canvas is not known to hold the last picture.
        const bool kept = frame % 97 != 50;
        ASSERT_TRUE(checker.Frame(game, stars, kept)) << "frame " << frame;
    }
    const double share = checker.ReportedShare(s.Frames);
    RecordProperty("ReportedShare", std::to_string(share));
    EXPECT_LE(share, s.MaxShare) << "too much reported for what changed";
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, PlayfieldPainterTest,
    ::testing::Values(Scenario{"PlayedToTheEndAtDesignSize", PlayfieldDesignWidth, PlayfieldDesignHeight, 1500,
                               [] { return PlayedGame(PlayfieldDesignWidth, PlayfieldDesignHeight, 3); }},
                      Scenario{"PlayedAtTheWindowsSize", WindowPlayfieldWidth, WindowPlayfieldHeight, 600,
                               [] { return PlayedGame(WindowPlayfieldWidth, WindowPlayfieldHeight, 1 << 30); }, 0.6},
                      Scenario{"SmallFieldWhereStarsLeaveAllTheTime", 45, 38, 400, [] { return PlayedGame(45, 38, 1 << 30); }},
                      Scenario{"ChaosAtDesignSize", PlayfieldDesignWidth, PlayfieldDesignHeight, 400,
                               [] { return Chaos(PlayfieldDesignWidth, PlayfieldDesignHeight, 1); }, 0.9},
                      Scenario{"ChaosOnAnOddSmallField", 67, 93, 400, [] { return Chaos(67, 93, 2); }},
                      Scenario{"FullBoardPieceAtTheEdges", WindowPlayfieldWidth, WindowPlayfieldHeight, 300,
                               [] { return FullBoardPieceAtTheEdges(WindowPlayfieldWidth, WindowPlayfieldHeight); }}),
    [](const ::testing::TestParamInfo<Scenario>& run) { return run.param.Name; });

TEST(PlayfieldPainter, AnUnchangedFrameRepaintsAndReportsNothing)
{
    Game game;
    game.Board[21].fill(3);
    TStars stars{};
    for (TStar& s : stars)
        s = {100.5f, 50.0f, 0, 0, 2};
    PixelBuffer frame(PlayfieldDesignWidth, PlayfieldDesignHeight);
    Canvas canvas(frame);
    PlayfieldPainter painter;
    painter.Paint(canvas, frame.Width(), frame.Height(), game, stars, false);
    ASSERT_EQ(painter.Changed().size(), 1u);
    EXPECT_TRUE(Covers(painter.Changed()[0], {0, 0, frame.Width(), frame.Height()})) << "a first paint is whole";
    frame.Data()[0] = 0x00FF0000; // a pixel the painter has no reason to touch
    painter.Paint(canvas, frame.Width(), frame.Height(), game, stars, true);
    EXPECT_TRUE(painter.Changed().empty());
    EXPECT_EQ(frame.At(0, 0), 0x00FF0000u);
    painter.Paint(canvas, frame.Width(), frame.Height(), game, stars, false);
    EXPECT_EQ(frame.At(0, 0), 0u) << "a canvas not kept is painted whole";
}

// Drawing with a clip touches exactly the pixels that drawing without one
// would touch inside the clip.
TEST(CanvasClip, ClippedDrawingIsUnclippedDrawingInsideTheClipOnly)
{
    std::mt19937 rng(5);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        PixelBuffer plain(17, 13);
        PixelBuffer clipped(17, 13);
        const TRect area{1, 2, 16, 12}; // the canvas is part of its buffer
        Canvas a(plain, area);
        Canvas b(clipped, area);
        const TRect clip{pick(-3, 16), pick(-3, 12), pick(-3, 18), pick(-3, 14)};
        b.SetClip(clip);
        for (Canvas* c : {&a, &b}) {
            c->PenColor = 0x0000FF;
            c->BrushColor = round % 2 == 0 ? 0x00FF00 : 0x404040; // the byte-fill path too
        }
        const int x1 = pick(-4, 16);
        const int y1 = pick(-4, 12);
        const int x2 = pick(-4, 18);
        const int y2 = pick(-4, 14);
        a.Rectangle(x1, y1, x2, y2);
        b.Rectangle(x1, y1, x2, y2);
        a.FillRect({y1, x1, y2, x2});
        b.FillRect({y1, x1, y2, x2});
        const TRect held = Intersect(Offset(Intersect(clip, {0, 0, a.Width(), a.Height()}), area.Left, area.Top), area);
        for (int y = 0; y < plain.Height(); ++y) {
            for (int x = 0; x < plain.Width(); ++x) {
                const std::uint32_t want = Contains(held, x, y) ? plain.At(x, y) : 0u;
                ASSERT_EQ(clipped.At(x, y), want) << "round " << round << " at " << x << "," << y;
            }
        }
        b.ClearClip();
        b.FillRect({0, 0, 100, 100});
        EXPECT_EQ(clipped.At(area.Left, area.Top), ToPixel(b.BrushColor)) << "the clip is gone";
        EXPECT_EQ(clipped.At(0, 0), 0u) << "the canvas still ends where it ends";
    }
}

} // namespace
} // namespace kolvain
