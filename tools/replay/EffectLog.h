// The game's effects written down as lines: the harness's log and the tests' record share these words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "game/Game.h"
#include "sound/Tracks.h"

namespace kolvain {

// Stands in for the window: keeps what the window would show (the gravity timer,
// its interval, the three value labels) and names every effect in one line, such as
// "timer Timer1 on" or "label Label2 1". A subclass says where the lines go.
class EffectLog : public GameEffects {
public:
    std::uint32_t Interval;
    bool GravityOn;
    char Labels[3][16] = {"0", "0", "0"}; // Label2, Label4, Label6

    std::uint32_t GravityInterval() const override { return Interval; }
    void SetGravityInterval(std::uint32_t ms) override
    {
        Interval = ms;
        Write("interval " + std::to_string(ms));
    }
    void EnableGravity() override { SetGravity(true); }
    void DisableGravity() override { SetGravity(false); }
    void SetLabel(ValueLabel label, const char* text) override
    {
        std::snprintf(Labels[static_cast<int>(label)], sizeof Labels[0], "%s", text);
        Write(std::string("label ") + LabelName(label) + ' ' + text);
    }
    void PlayRowSound() override { Write(std::string("sound ") + RowSound); }
    void PlayLevelMusic() override { Write("music level"); }
    void PlayIntroMusic() override { Write("music intro"); }
    void ShowMessage(const char* text, const char* title) override
    {
        Write(std::string("message ") + text + " | " + title);
    }

    static const char* LabelName(ValueLabel label)
    {
        switch (label) {
        case ValueLabel::Level: return "Label2";
        case ValueLabel::Speed: return "Label4";
        case ValueLabel::Score: return "Label6";
        }
        return "?";
    }

protected:
    EffectLog(std::uint32_t interval, bool gravityOn) : Interval(interval), GravityOn(gravityOn) {}
    ~EffectLog() = default;

    // One effect's line, without its line break.
    virtual void Write(std::string_view line) = 0;

private:
    // Written on every request, even when the timer already was in that state.
    void SetGravity(bool on)
    {
        GravityOn = on;
        Write(on ? "timer Timer1 on" : "timer Timer1 off");
    }
};

} // namespace kolvain
