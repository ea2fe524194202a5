// A stand-in for the window that counts effects and allocates nothing.
#pragma once

#include "game/Game.h"

namespace kolvain::testing {

class QuietEffects final : public GameEffects {
public:
    std::uint32_t Interval = StartInterval;
    int Messages = 0;
    int Rows = 0;
    std::uint32_t GravityInterval() const override { return Interval; }
    void SetGravityInterval(std::uint32_t ms) override { Interval = ms; }
    void EnableGravity() override {}
    void DisableGravity() override {}
    void SetLabel(ValueLabel, const char*) override {}
    void PlayRowSound() override { ++Rows; }
    void PlayLevelMusic() override {}
    void PlayIntroMusic() override {}
    void ShowMessage(const char*, const char*) override { ++Messages; }
};

} // namespace kolvain::testing
