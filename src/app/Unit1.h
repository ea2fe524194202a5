// The main window: panels, labels, buttons, timers, and the eight handlers that run the game.
#pragma once

#include "game/Game.h"
#include "game/Random.h"
#include "render/PlayfieldPainter.h"
#include "stars/Stars.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/MediaPlayer.h"
#include "toolkit/PaintBox.h"
#include "toolkit/SpeedButton.h"
#include "toolkit/Timer.h"

namespace kolvain {

class TForm1 : public TForm, private GameEffects {
public:
    explicit TForm1(TApplication& application);

    TGroupBox GroupBox1;
    TLabel Label1;
    TLabel Label2; // level
    TLabel Label3;
    TLabel Label4; // gravity interval
    TLabel Label5;
    TLabel Label6; // score
    TLabel Label7; // credit line
    TPaintBox PaintBox1;
    TGroupBox GroupBox2;
    TSpeedButton SpeedButton1; // Start
    TSpeedButton SpeedButton2; // Pause
    TSpeedButton SpeedButton3; // Exit
    TLabel Label8;
    TMediaPlayer MediaPlayer1;
    TTimer Timer1; // gravity
    TTimer Timer2; // stars
    // The star field steps this often (ms), whether the game runs or not.
    static constexpr std::uint32_t StarInterval = 50;

    void FormCreate();
    void FormKeyDown(int key);
    void Timer1Timer();
    void Timer2Timer();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void PaintBox1Paint();

    // The game this window plays, for the life of the process.
    const Game& GameState() const noexcept { return game_; }
    const TStars& Stars() const noexcept { return stars_; }

private:
    // What the rules ask of the window.
    std::uint32_t GravityInterval() const override;
    void SetGravityInterval(std::uint32_t ms) override;
    void EnableGravity() override;
    void DisableGravity() override;
    void SetLabel(ValueLabel label, const char* text) override;
    void PlayRowSound() override;
    void PlayLevelMusic() override;
    void PlayIntroMusic() override;
    void ShowMessage(const char* text, const char* title) override;

    void LayOut() override;

    Game game_;
    Random random_; // seeded with 1 as the process starts
    TStars stars_{};
    PlayfieldPainter playfield_; // remembers the last frame, to repaint only what moved
};

} // namespace kolvain
