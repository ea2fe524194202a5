// The main window: its layout, creation, handlers, game over and exit, on the dummy display.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <tuple>

#include "WindowPlayfield.h"
#include "WindowTest.h"
#include "app/Unit1.h"
#include "render/Playfield.h"
#include "canvas/Draw.h"

namespace kolvain {
namespace {

// Runs the real main form against the dummy display and checks its layout, its game state and the
// pixels it paints. Creating the form already raises a box, because the intro music cannot be
// opened, so the answerer is built with the fixture and the form only later, by each test. From
// then on a test clicks buttons or pushes keys, lets the loop run, and compares the form's state
// or buffer. The boxes seen pile up in one list, so their counts and positions include the one
// from creation.
class MainWindowTest : public WindowTest {
protected:
    MainWindowTest() : answerer(KeyAnswerer(app, 30)) {}

    TForm1& Create()
    {
        TForm1& form = app.CreateForm<TForm1>();
        return form;
    }

    // Aims at the middle of the control in form coordinates and only queues the click; the caller
    // has to run the loop before the handler has any effect.
    static void Click(const TForm& form, const TControl& control)
    {
        const TRect r = control.FormRect();
        PushClick(form, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }

    // The coloured (not grey, not black) board cells the paint box shows.
    static std::vector<std::pair<int, int>> ColouredCells(const TForm1& form)
    {
        std::vector<std::pair<int, int>> cells;
        const TRect box = form.PaintBox1.FormRect();
        for (int row = 0; row < BoardRows; ++row) {
            for (int col = 0; col < BoardCols; ++col) {
                // Samples one pixel per cell, 10 right and 10 down from its corner: row 2, column
                // 3 is read at box.Left + 3 * CellSize + 10, box.Top + 2 * CellSize + 10. Equal
                // red, green and blue mean grey or black, and such a cell is left out.
                const std::uint32_t p = form.Buffer().At(box.Left + col * CellSize + 10, box.Top + row * CellSize + 10);
                const std::uint32_t r = p >> 16 & 0xFF;
                const std::uint32_t g = p >> 8 & 0xFF;
                const std::uint32_t b = p & 0xFF;
                if (!(r == g && g == b)) {
                    cells.emplace_back(row, col);
                }
            }
        }
        // Pairs are (row, column), top row first and left to right, and the expected lists have to
        // follow that order because vectors compare element by element.
        return cells;
    }

    BoxAnswerer answerer;
};

TEST_F(MainWindowTest, LaysTheFormOutAtOneAndAQuarterSoTheWholeBoardShows)
{
    TForm1& form = Create();
    EXPECT_EQ(form.Caption, "KOLVAIN");
    EXPECT_TRUE(form.StayOnTop);
    EXPECT_EQ(form.ClientWidth(), WindowClientAt1x.Width);
    EXPECT_EQ(form.ClientHeight(), WindowClientAt1x.Height);
    EXPECT_EQ(form.PaintBox1.Left(), WindowPlayfieldLeft);
    EXPECT_EQ(form.PaintBox1.Width(), WindowPlayfieldWidth);
    EXPECT_EQ(form.PaintBox1.Height(), WindowPlayfieldHeight);
    EXPECT_GE(form.PaintBox1.Width(), BoardCols * CellSize);
    EXPECT_GE(form.PaintBox1.Height(), BoardRows * CellSize);
    EXPECT_EQ(form.GroupBox2.Left() + form.GroupBox2.Width(), form.ClientWidth()) << "aligned right";
    EXPECT_EQ(form.GroupBox1.Color, clBlue);
    EXPECT_EQ(form.GroupBox2.Color, clFuchsia);
    EXPECT_EQ(form.GroupBox1.Caption(), "KOLVAİN");
    EXPECT_EQ(form.GroupBox2.Caption(), "About ");
    EXPECT_EQ(form.SpeedButton1.Caption(), "Başlat");
    EXPECT_EQ(form.SpeedButton2.Caption(), "Beklet");
    EXPECT_EQ(form.SpeedButton3.Caption(), "Çıkış");
    EXPECT_EQ(form.Label1.Font.Height, -16) << "Tahoma -13 at 1.25";
    EXPECT_TRUE(form.Label1.Font.Bold);
    EXPECT_EQ(form.SpeedButton1.Width(), 88);
    EXPECT_EQ(form.Label8.Caption(), "v.1.0");
    EXPECT_LE(form.Label1.Left() + form.Label1.Width(), form.Label2.Left()) << "names end before the values";
}

TEST_F(MainWindowTest, CreationSetsUpTheGameAndShowsTheMusicFailureBeforeTheWindow)
{
    TForm1& form = Create();
    // The box was raised and answered inside Create, so it is in the list before any loop runs
    // here. FormVisible is false because the form is shown only further down.
    ASSERT_EQ(answerer.Boxes.size(), 1u) << "no res folder: the intro cannot be opened";
    EXPECT_FALSE(answerer.Boxes[0].FormVisible);
    EXPECT_EQ(answerer.Boxes[0].Icon, TMsgIcon::Error);
    EXPECT_NE(answerer.Boxes[0].Text.find("intro.mp3"), std::string::npos) << answerer.Boxes[0].Text;
    EXPECT_FALSE(form.Timer1.Enabled());
    EXPECT_EQ(form.Timer1.Interval(), 600u);
    EXPECT_TRUE(form.Timer2.Running());
    EXPECT_EQ(form.Timer2.Interval(), 50u);
    EXPECT_EQ(form.GameState().PieceKind, 3) << "the S piece, always first";
    // Looks for at least one star with a speed of 2 or more. It shows that the star setup took
    // place although the music step failed.
    EXPECT_TRUE(std::any_of(form.Stars().begin(), form.Stars().end(), [](const TStar& s) { return s.Speed >= 2.0f; }))
        << "stars scattered before the music step";
    for (const TLabel* label : {&form.Label2, &form.Label4, &form.Label6}) {
        EXPECT_EQ(label->Caption(), "0");
    }
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_TRUE(form.Visible());
}

TEST_F(MainWindowTest, ThePlayfieldOnScreenIsTheHeadlessPaint)
{
    TForm1& form = Create();
    form.Show();
    const TRect box = form.PaintBox1.FormRect();
    PixelBuffer headless(box.Right - box.Left, box.Bottom - box.Top);
    Canvas canvas(headless);
    // Paints the form's own game and stars into a separate buffer of the paint box's size. The
    // test does not run the loop between Show and this call, so both pictures are to show the same
    // moment.
    PaintPlayfield(canvas, headless.Width(), headless.Height(), form.GameState(), form.Stars());
    for (int y = 0; y < headless.Height(); ++y) {
        // The window is wider than the paint box, so the two buffers have different row lengths.
        // Each row is compared on its own, offset by box.Top rows and box.Left pixels, at 4 bytes
        // a pixel.
        ASSERT_EQ(std::memcmp(headless.Data() + static_cast<std::size_t>(y) * headless.Width(),
                              form.Buffer().Data() + static_cast<std::size_t>(y + box.Top) * form.Buffer().Width() + box.Left,
                              static_cast<std::size_t>(headless.Width()) * 4),
                  0)
            << "row " << y;
    }
}

TEST_F(MainWindowTest, ArrowKeysMoveThePieceOnScreen)
{
    TForm1& form = Create();
    form.Show();
    const auto start = ColouredCells(form);
    EXPECT_EQ(start, (std::vector<std::pair<int, int>>{{1, 4}, {1, 5}, {2, 3}, {2, 4}})) << "the S piece at (3, 0)";
    Click(form, form.SpeedButton2); // Pause: fails on the music, the keys still reach the form
    // The first box came from creation, the second from Pause. The keys wait until it is gone,
    // since a box that is up keeps input from the form.
    ASSERT_TRUE(RunUntil([&] { return answerer.Boxes.size() == 2 && app.ActiveBox() == nullptr; }));
    PushKey(SDLK_LEFT);
    PushKey(SDLK_LEFT, true);
    // Start was not pressed, so gravity is off and only the keys move the piece. Two presses take
    // x from 3 to 1, and each cell moves two columns left: (1, 4) becomes (1, 2).
    ASSERT_TRUE(RunUntil([&] { return form.GameState().PieceX == 1; }));
    EXPECT_EQ(ColouredCells(form), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 1}, {2, 2}}));
    PushKey(SDLK_DOWN);
    // Down adds one to y, so each cell drops one row: (1, 2) becomes (2, 2).
    ASSERT_TRUE(RunUntil([&] { return form.GameState().PieceY == 1; }));
    EXPECT_EQ(ColouredCells(form), (std::vector<std::pair<int, int>>{{2, 2}, {2, 3}, {3, 1}, {3, 2}}));
}

TEST_F(MainWindowTest, StartRunsGravityAndSetsTheLevelLabelEvenWhenTheMusicFails)
{
    TForm1& form = Create();
    form.Show();
    Click(form, form.SpeedButton1);
    // Gravity ticks every 600 ms as set at creation, so the second row is reached only after more
    // than a second, by which time the music failure has been shown and answered.
    ASSERT_TRUE(RunUntil([&] { return form.GameState().PieceY >= 2; }));
    EXPECT_TRUE(form.Timer1.Enabled());
    EXPECT_EQ(form.Label2.Caption(), "1");
    ASSERT_EQ(answerer.Boxes.size(), 2u);
    EXPECT_EQ(answerer.Boxes[1].Text, "No MCI device open.") << "nothing was open to stop";
    Click(form, form.SpeedButton2);
    ASSERT_TRUE(RunUntil([&] { return !form.Timer1.Enabled(); }));
    const int y = form.GameState().PieceY;
    // 700 ms is longer than one gravity interval, so a timer left running would move the piece at
    // least once.
    RunFor(700);
    EXPECT_EQ(form.GameState().PieceY, y) << "paused";
}

TEST_F(MainWindowTest, GameOverBoxStopsGravityWhileTheStarsMoveAndInputWaits)
{
    TForm1& form = Create();
    form.Show();
    Click(form, form.SpeedButton1);
    ASSERT_TRUE(RunUntil([&] { return form.Timer1.Enabled(); }));
    // Pieces now fall a row every 5 ms and stack up to the top without input, which ends the game
    // soon. The interval is changed only after Start has enabled the timer.
    form.Timer1.SetInterval(5);
    answerer.UpMs = 300; // long enough for several star ticks
    bool sawGameOver = false;
    TStars first{};
    bool starsMoved = false;
    bool gravityOff = true;
    int pieceX = -1;
    answerer.WhileUp = [&](TMessageBox& box) {
        // The answerer calls this for the music failure box as well, so other texts are passed
        // over.
        if (box.Text() != "Oyun Bitti!") {
            return;
        }
        // The first call takes the reference copy of the stars and the piece's column, then queues
        // a key and a click that the box must keep from the form.
        if (!sawGameOver) {
            sawGameOver = true;
            first = form.Stars();
            pieceX = form.GameState().PieceX;
            PushKey(SDLK_LEFT);
            Click(form, form.SpeedButton1);
        }
        // These run on every call. One difference is enough to prove that the stars move, while
        // one sight of a running gravity timer is enough to fail the other check.
        starsMoved = starsMoved || std::memcmp(&first, &form.Stars(), sizeof first) != 0;
        gravityOff = gravityOff && !form.Timer1.Enabled();
    };
    ASSERT_TRUE(RunUntil([&] { return sawGameOver && app.ActiveBox() == nullptr; }, 20000));
    EXPECT_TRUE(starsMoved);
    EXPECT_TRUE(gravityOff);
    EXPECT_EQ(form.GameState().PieceX, pieceX) << "the key went nowhere";
    // Start would have enabled this timer again, so its being off shows that the click was dropped
    // and not kept until the box closed.
    EXPECT_FALSE(form.Timer1.Enabled()) << "the click on Start went nowhere";
    // Searches by text, because music failure boxes are in the same list ahead of this one.
    const auto over = std::find_if(answerer.Boxes.begin(), answerer.Boxes.end(),
                                   [](const auto& seen) { return seen.Text == "Oyun Bitti!"; });
    ASSERT_NE(over, answerer.Boxes.end());
    EXPECT_EQ(over->Caption, "Kolvain");
    EXPECT_EQ(over->Icon, TMsgIcon::None);
}

// Moved to a display of 1.5x and back, the window is laid out, sized and painted as one
// made there: everything but the playfield as a fresh form shows it, the playfield the
// headless paint of this game enlarged to the new box.
TEST_F(MainWindowTest, LaidOutAnewAtAnotherScaleAsIfMadeThere)
{
    TForm1& form = Create();
    form.Show();
    const bool lent = form.Buffer().Lent();
    form.Label6.SetCaption("120"); // a score the game put there
    const auto controls = [](TForm1& f) {
        std::vector<TRect> rects{f.FormRect()};
        for (const TControl* c : std::initializer_list<const TControl*>{
                 &f.GroupBox1, &f.Label1, &f.Label2, &f.Label3, &f.Label4, &f.Label5, &f.Label6, &f.Label7,
                 &f.PaintBox1, &f.GroupBox2, &f.SpeedButton1, &f.SpeedButton2, &f.SpeedButton3, &f.Label8}) {
            rects.push_back(c->FormRect());
        }
        return rects;
    };
    for (const auto& [pixelsPerInch, width, height] : {WindowClientAt1Half, WindowClientAt1x}) {
        SCOPED_TRACE(pixelsPerInch);
        form.ChangeScale(pixelsPerInch);
        EXPECT_EQ(form.ClientWidth(), width);
        EXPECT_EQ(form.ClientHeight(), height);
        EXPECT_EQ(form.Buffer().Lent(), lent) << "the window's own memory, at the new size";
        EXPECT_EQ(form.Label6.Caption(), "120") << "the score stays";
        TForm1 fresh(app);
        fresh.Label6.SetCaption("120");
        fresh.Show();
        EXPECT_EQ(controls(form), controls(fresh));
        EXPECT_EQ(form.Label1.Font.Height, fresh.Label1.Font.Height);
        EXPECT_EQ(form.SpeedButton1.Font.Height, fresh.SpeedButton1.Font.Height);
        const TRect box = form.PaintBox1.FormRect();
        PixelBuffer expected = fresh.Buffer();
        PixelBuffer headless(form.PaintBox1.PaintWidth(), form.PaintBox1.PaintHeight());
        Canvas canvas(headless);
        PaintPlayfield(canvas, headless.Width(), headless.Height(), form.GameState(), form.Stars());
        BlitEnlarged(expected, box, headless, box);
        ASSERT_EQ(form.Buffer().Width(), expected.Width());
        ASSERT_EQ(form.Buffer().Height(), expected.Height());
        for (int y = 0; y < expected.Height(); ++y) {
            ASSERT_EQ(std::memcmp(expected.Data() + static_cast<std::size_t>(y) * expected.Width(),
                                  form.Buffer().Data() + static_cast<std::size_t>(y) * expected.Width(),
                                  static_cast<std::size_t>(expected.Width()) * 4),
                      0)
                << "row " << y;
        }
    }
}

TEST_F(MainWindowTest, ExitEndsTheApplication)
{
    TForm1& form = Create();
    form.Show();
    Click(form, form.SpeedButton3);
    EXPECT_TRUE(RunUntil([&] { return app.Terminated(); }));
}

} // namespace
} // namespace kolvain
