// A paint box repainted frame after frame: a handler on a kept canvas repaints and
// puts on screen only what it reports; anything else shows the whole box.
#include "ToolkitTest.h"
#include "canvas/Draw.h"
#include "render/PlayfieldPainter.h"
#include "toolkit/GroupBox.h"
#include "toolkit/PaintBox.h"

namespace kolvain {
namespace {

constexpr TRect BoxPlace{20, 10, 20 + 2 * 60, 10 + 2 * 45}; // 120 x 90, 60 x 45 zoomed twice

bool Same(TRect a, TRect b)
{
    return a == b;
}

class PaintBoxTest : public ToolkitTest {
protected:
    PaintBoxTest()
    {
        form.SetClientSize(200, 120);
        panel.SetParent(form); // beside the box, as on the game's window
        panel.SetBounds(0, 0, BoxPlace.Left, 120);
        panel.Color = clBlue;
        box.SetParent(form);
        box.SetBounds(BoxPlace.Left, BoxPlace.Top, BoxPlace.Right - BoxPlace.Left, BoxPlace.Bottom - BoxPlace.Top);
        // Paints a white dot on black, the dot a step further each frame; on a
        // kept canvas only the old and the new dot, reported as two rectangles.
        box.OnPaint = [this] {
            Canvas& canvas = box.GetCanvas();
            kept.push_back(box.CanvasKept());
            const TRect dot{frame % 40, 5, frame % 40 + 3, 8};
            const TRect changed[] = {last, dot};
            canvas.BrushColor = clBlack;
            canvas.FillRect(box.CanvasKept() ? last : TRect{0, 0, canvas.Width(), canvas.Height()});
            canvas.BrushColor = clWhite;
            canvas.FillRect(dot);
            last = dot;
            if (box.CanvasKept())
                box.ReportChanges(changed);
        };
    }

    // Lending or not, the window shows what is presented, and only that.
    void Show(bool lend = false)
    {
        form.Show();
        if (!lend)
            fake::StopLending(form.WindowId());
        form.Redraw({0, 0, 200, 120});
        Frame();
    }

    // The next frame; what went on screen for it.
    std::vector<TRect> Frame()
    {
        ++frame;
        fake::ClearPresented(form.WindowId());
        const int before = fake::Window(form.WindowId())->Presents;
        box.Repaint();
        presents = fake::Window(form.WindowId())->Presents - before;
        return fake::Window(form.WindowId())->Presented;
    }

    // The window shows exactly the picture composed, and the box shows the dot
    // where the last frame drew it on black.
    void ExpectTheWholeFrameOnScreen()
    {
        const PixelBuffer& shown = fake::Window(form.WindowId())->Picture;
        const int zoom = box.Zoom();
        for (int y = 0; y < form.Buffer().Height(); ++y) {
            for (int x = 0; x < form.Buffer().Width(); ++x) {
                ASSERT_EQ(shown.At(x, y), form.Buffer().At(x, y)) << "not presented: " << x << "," << y;
                if (!Contains(BoxPlace, x, y))
                    continue;
                const int cx = (x - BoxPlace.Left) / zoom;
                const int cy = (y - BoxPlace.Top) / zoom;
                ASSERT_EQ(shown.At(x, y), ToPixel(Contains(last, cx, cy) ? clWhite : clBlack)) << x << "," << y;
            }
        }
    }

    TForm form{app};
    TGroupBox panel;
    TPaintBox box;
    int frame = 0;
    int presents = 0; // calls to Present for the last frame
    TRect last{0, 0, 0, 0};
    std::vector<bool> kept;
};

TEST_F(PaintBoxTest, ARepaintOnAKeptCanvasPresentsOnlyWhatTheHandlerReported)
{
    for (const int zoom : {1, 2}) {
        box.SetZoom(zoom);
        Show();
        for (int i = 0; i < 5; ++i) {
            const TRect dot = last;
            const std::vector<TRect> presented = Frame();
            ASSERT_TRUE(kept.back()) << "zoom " << zoom;
            // Both dots, in one call to the window: one round trip for the frame.
            EXPECT_EQ(presents, 1) << "zoom " << zoom;
            ASSERT_EQ(presented.size(), 2u);
            const TRect changed[] = {dot, last};
            for (int k = 0; k < 2; ++k) {
                const TRect onForm{BoxPlace.Left + changed[k].Left * zoom, BoxPlace.Top + changed[k].Top * zoom,
                                   BoxPlace.Left + changed[k].Right * zoom, BoxPlace.Top + changed[k].Bottom * zoom};
                EXPECT_TRUE(Same(presented[k], onForm)) << "zoom " << zoom << ": " << presented[k].Left << ","
                                                        << presented[k].Top << "," << presented[k].Right << ","
                                                        << presented[k].Bottom;
            }
            ExpectTheWholeFrameOnScreen();
        }
    }
}

TEST_F(PaintBoxTest, AfterThePictureMovedOrAPartialComposeTheWholeBoxIsPaintedAndPresented)
{
    struct Case {
        const char* What;
        std::function<void()> Spoil;
        std::size_t Blind; // how many paints from the spoiling one on cannot rely on the canvas
    };
    const Case cases[] = {
        {"the picture's memory moved", [this] { fake::MovePixels(form.WindowId()); }, 1},
        {"part of the box composed", [this] { form.Redraw({0, 0, BoxPlace.Left + 10, 120}); }, 2},
        {"all of the form composed", [this] { form.Redraw({0, 0, 200, 120}); }, 1},
        {"the zoom changed", [this] { box.SetZoom(3 - box.Zoom()); }, 1},
    };
    for (const int zoom : {1, 2}) {
        box.SetZoom(zoom);
        Show(true); // the window's own memory, which may move
        for (const Case& c : cases) {
            Frame();
            ASSERT_TRUE(kept.back());
            kept.clear();
            fake::ClearPresented(form.WindowId());
            c.Spoil();
            std::vector<TRect> presented = fake::Window(form.WindowId())->Presented;
            while (kept.size() < c.Blind + 1) {
                const std::vector<TRect> more = Frame();
                presented.insert(presented.end(), more.begin(), more.end());
            }
            for (std::size_t i = 0; i < c.Blind; ++i)
                EXPECT_FALSE(kept[i]) << c.What << ", zoom " << zoom << ", paint " << i;
            EXPECT_TRUE(kept[c.Blind]) << c.What << ", zoom " << zoom << ": relied on again";
            bool whole = false;
            for (const TRect r : presented)
                whole = whole || Covers(r, BoxPlace);
            EXPECT_TRUE(whole) << c.What << ": all of the box must go on screen";
            ExpectTheWholeFrameOnScreen();
        }
    }
}

TEST_F(PaintBoxTest, AControlOverTheBoxKeepsItFromRelyingOnItsCanvas)
{
    Show();
    Frame();
    ASSERT_TRUE(kept.back());
    panel.SetBounds(0, 0, BoxPlace.Left + 5, 120); // composed before the box, under its left edge
    Frame();
    Frame();
    EXPECT_FALSE(kept.back()) << "a control below";
    ExpectTheWholeFrameOnScreen();
    panel.SetBounds(0, 0, BoxPlace.Left, 120);
    Frame();
    Frame();
    ASSERT_TRUE(kept.back());

    TGroupBox over;
    over.SetParent(form); // composed after the box, over a corner of it
    over.SetBounds(BoxPlace.Left - 5, BoxPlace.Top - 5, 20, 20);
    Frame();
    Frame();
    EXPECT_FALSE(kept.back()) << "a control above";
}

// Minimised or unmapped, the frames go on in the handler's state alone; on screen again, the
// latest frame goes on whole, at once, and the frames after it rely on the canvas again.
TEST_F(PaintBoxTest, NothingIsPaintedWhileHiddenAndTheLatestFrameShowsWholeOnShowing)
{
    for (const int zoom : {1, 2}) {
        box.SetZoom(zoom);
        Show();
        Frame();
        const std::uint32_t id = form.WindowId();
        fake::ClearPresented(id);
        fake::Push({platform::Event::Type::Shown, id});
        app.HandleMessage();
        EXPECT_TRUE(fake::Window(id)->Presented.empty()) << "zoom " << zoom << ": shown with nothing missed";

        const std::size_t paints = kept.size();
        fake::Push({platform::Event::Type::Hidden, id});
        app.HandleMessage();
        EXPECT_FALSE(form.OnScreen());
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(Frame().empty()) << "zoom " << zoom << ": presented while hidden";
        }
        EXPECT_EQ(kept.size(), paints) << "zoom " << zoom << ": painted while hidden";

        fake::Push({platform::Event::Type::Shown, id});
        app.HandleMessage();
        EXPECT_TRUE(form.OnScreen());
        const std::vector<TRect> presented = fake::Window(id)->Presented;
        ASSERT_EQ(presented.size(), 1u) << "zoom " << zoom;
        EXPECT_TRUE(Same(presented[0], TRect{0, 0, 200, 120})) << "zoom " << zoom;
        ASSERT_EQ(kept.size(), paints + 1) << "zoom " << zoom << ": one paint on showing";
        EXPECT_FALSE(kept.back());
        EXPECT_EQ(last.Left, frame % 40) << "zoom " << zoom << ": not the latest frame";
        ExpectTheWholeFrameOnScreen();
        Frame();
        EXPECT_TRUE(kept.back()) << "zoom " << zoom;
        ExpectTheWholeFrameOnScreen();
    }
}

// The playfield painter behind the plain box, the zoomed one and one enlarged by
// 1.5: what the window shows is a full paint of each frame, enlarged.
TEST_F(PaintBoxTest, ThePlayfieldOnScreenIsAFullPaintOfEveryFrame)
{
    struct Enlargement {
        int Zoom;
        int PaintWidth; // 0: as the zoom gives it
        int PaintHeight;
    };
    for (const Enlargement e : {Enlargement{1, 0, 0}, Enlargement{2, 0, 0}, Enlargement{1, 80, 60}}) {
        const int zoom = e.Zoom;
        const int boxWidth = BoxPlace.Right - BoxPlace.Left;
        const int boxHeight = BoxPlace.Bottom - BoxPlace.Top;
        PlayfieldPainter painter;
        Game game;
        game.Board[1].fill(2);
        game.PieceKind = 4;
        Random random;
        TStars stars{};
        const int w = e.PaintWidth > 0 ? e.PaintWidth : boxWidth / zoom;
        const int h = e.PaintHeight > 0 ? e.PaintHeight : boxHeight / zoom;
        InitStars(stars, random, w, h);
        box.OnPaint = [&] {
            painter.Paint(box.GetCanvas(), box.PaintWidth(), box.PaintHeight(), game, stars, box.CanvasKept());
            box.ReportChanges(painter.Changed());
        };
        box.SetZoom(zoom);
        box.SetPaintSize(e.PaintWidth, e.PaintHeight);
        Show();
        PixelBuffer reference(w, h);
        Canvas full(reference);
        full.PenColor = box.GetCanvas().PenColor;
        // Frames that put less than all of the box on screen: few at zoom 1,
        // where fifty stars on so small a field touch nearly all of it.
        int narrowed = 0;
        for (int i = 0; i < 60; ++i) {
            MoveStars(stars, random, w, h);
            game.PieceX = i / 10 % 5 - 1;
            game.PieceY = i / 10 % 3;
            if (i == 30)
                fake::MovePixels(form.WindowId());
            const std::vector<TRect> presented = Frame();
            bool whole = false;
            for (const TRect r : presented)
                whole = whole || Covers(r, BoxPlace);
            narrowed += whole ? 0 : 1;
            PaintPlayfield(full, w, h, game, stars);
            const PixelBuffer& shown = fake::Window(form.WindowId())->Picture;
            for (int y = BoxPlace.Top; y < BoxPlace.Bottom; ++y) {
                for (int x = BoxPlace.Left; x < BoxPlace.Right; ++x) {
                    ASSERT_EQ(shown.At(x, y),
                              reference.At((x - BoxPlace.Left) * w / boxWidth, (y - BoxPlace.Top) * h / boxHeight))
                        << "frame " << i << ", painted at " << w << "x" << h << ", at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(narrowed, 0) << "no frame relied on the kept picture";
    }
}

} // namespace
} // namespace kolvain
