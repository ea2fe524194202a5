// The main window's layout, its wiring, its handlers and the effects the rules ask of it.
#include "app/Unit1.h"

#include <ctime>

#include "render/Playfield.h"
#include "sound/Music.h"
#include "toolkit/Application.h"
#include "canvas/Draw.h"

namespace kolvain {

TForm1::TForm1(TApplication& application)
    : TForm(application), Timer1(application.Timers()), Timer2(application.Timers())
{
    LayOut();

    // Every handler is wired here and nowhere else.
    OnCreate = [this] { FormCreate(); };
    OnKeyDown = [this](int key) { FormKeyDown(key); };
    PaintBox1.OnPaint = [this] { PaintBox1Paint(); };
    SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
    SpeedButton3.OnClick = [this] { SpeedButton3Click(); };
    Timer1.SetEnabled(false);
    Timer1.SetOnTimer([this] { Timer1Timer(); });
    Timer2.SetInterval(StarInterval);
    Timer2.SetOnTimer([this] { Timer2Timer(); });
}

void TForm1::LayOut()
{
    // Laid out in design pixels at 96 per inch and scaled as a whole; the
    // paint box's width is what the two panels leave, so nothing overlaps.
    // On a scaled desktop the playfield is painted at its usual size and enlarged.
    // Laid out again at a new scale, the labels keep the values the game gave them.
    const int left = Scale(185);
    const int right = Scale(92);
    const int paintWidth = Scale(PlayfieldDesignWidth);
    const int height = Scale(PlayfieldDesignHeight);
    Caption = "KOLVAIN";
    StayOnTop = true;
    Font = {WidgetFontName, Scale(-11), false, clWindowText};
    SetClientSize(left + paintWidth + right, height);

    const TFont valueFont{WidgetFontName, Scale(-13), true, clWindowText};
    GroupBox1.SetParent(*this);
    GroupBox1.SetBounds(0, 0, left, height);
    GroupBox1.Color = clBlue;
    GroupBox1.Font = Font;
    GroupBox1.SetCaption("KOLVAİN");
    // The names end where the design's Tahoma ends them, a wider substitute font
    // growing to the left, so they never run into the values beside them.
    struct Place {
        TLabel& Label;
        int Left;
        int Top;
        int Width;
        const char* Caption;
        TAlignment Alignment;
    };
    constexpr TAlignment Name = TAlignment::taRightJustify;
    constexpr TAlignment Value = TAlignment::taLeftJustify;
    for (const Place& place :
         {Place{Label1, 24, 48, 43, "Level :", Name}, Place{Label2, 73, 48, 8, "0", Value},
          Place{Label3, 39, 70, 28, "Hız: ", Name}, Place{Label4, 73, 70, 8, "0", Value},
          Place{Label5, 30, 92, 37, "Puan:", Name}, Place{Label6, 73, 92, 8, "0", Value}}) {
        place.Label.SetParent(GroupBox1);
        place.Label.Font = valueFont;
        place.Label.Alignment = place.Alignment;
        place.Label.SetBounds(Scale(place.Left), Scale(place.Top), Scale(place.Width), 0);
        place.Label.SetCaption(place.Label.Caption().empty() ? place.Caption : place.Label.Caption());
    }
    Label7.SetParent(GroupBox1);
    Label7.Font = Font;
    Label7.SetBounds(Scale(8), Scale(346), 0, 0);
    Label7.SetCaption("KOLVAIN ekibi");

    PaintBox1.SetParent(*this);
    PaintBox1.SetBounds(left, 0, paintWidth, height);
    PaintBox1.SetPaintSize(UsualScale(PlayfieldDesignWidth), UsualScale(PlayfieldDesignHeight));

    GroupBox2.SetParent(*this);
    GroupBox2.SetBounds(left + paintWidth, 0, right, height);
    GroupBox2.Color = clFuchsia;
    GroupBox2.Font = Font;
    GroupBox2.SetCaption("About ");
    struct Button {
        TSpeedButton& Button;
        int Top;
        const char* Caption;
    };
    for (const Button& button : {Button{SpeedButton1, 44, "Başlat"}, Button{SpeedButton2, 108, "Beklet"},
                                 Button{SpeedButton3, 175, "Çıkış"}}) {
        button.Button.SetParent(GroupBox2);
        button.Button.Font = Font;
        button.Button.SetBounds(Scale(13), Scale(button.Top), Scale(70), Scale(44));
        button.Button.SetCaption(button.Caption);
    }
    Label8.SetParent(GroupBox2);
    Label8.Font = Font;
    Label8.SetBounds(Scale(58), Scale(348), 0, 0);
    Label8.SetCaption("v.1.0");
}

void TForm1::FormCreate()
{
    SetUpGame(game_, random_, *this, static_cast<std::uint32_t>(std::time(nullptr)));
    InitStars(stars_, random_, PaintBox1.PaintWidth(), PaintBox1.PaintHeight());
    StartIntro(MediaPlayer1);
}

void TForm1::FormKeyDown(int key)
{
    if (MovePiece(game_, key)) {
        PaintBox1.Repaint();
    }
}

void TForm1::Timer1Timer()
{
    GravityStep(game_, random_, *this);
    PaintBox1.Repaint();
    MusicCheck(MediaPlayer1, Label2.Caption());
}

void TForm1::Timer2Timer()
{
    MoveStars(stars_, random_, PaintBox1.PaintWidth(), PaintBox1.PaintHeight());
    PaintBox1.Repaint();
}

void TForm1::SpeedButton1Click()
{
    StartGame(*this);
}

void TForm1::SpeedButton2Click()
{
    PauseGame(*this);
}

void TForm1::SpeedButton3Click()
{
    Close();
}

void TForm1::PaintBox1Paint()
{
    // Twenty frames a second: on a canvas that still holds the last frame only
    // what moved is repainted, and only that goes on screen.
    playfield_.Paint(PaintBox1.GetCanvas(), PaintBox1.PaintWidth(), PaintBox1.PaintHeight(), game_, stars_,
                     PaintBox1.CanvasKept());
    PaintBox1.ReportChanges(playfield_.Changed());
}

std::uint32_t TForm1::GravityInterval() const
{
    return Timer1.Interval();
}

void TForm1::SetGravityInterval(std::uint32_t ms)
{
    Timer1.SetInterval(ms);
}

void TForm1::EnableGravity()
{
    Timer1.SetEnabled(true);
}

void TForm1::DisableGravity()
{
    Timer1.SetEnabled(false);
}

void TForm1::SetLabel(ValueLabel label, const char* text)
{
    switch (label) {
    case ValueLabel::Level: Label2.SetCaption(text); break;
    case ValueLabel::Speed: Label4.SetCaption(text); break;
    case ValueLabel::Score: Label6.SetCaption(text); break;
    }
}

void TForm1::PlayRowSound()
{
    kolvain::PlayRowSound();
}

void TForm1::PlayLevelMusic()
{
    StartLevelMusic(MediaPlayer1, Label2.Caption());
}

void TForm1::PlayIntroMusic()
{
    ReturnToIntro(MediaPlayer1);
}

void TForm1::ShowMessage(const char* text, const char* title)
{
    Application().MessageBox(text, title, TMsgIcon::None);
}

} // namespace kolvain
