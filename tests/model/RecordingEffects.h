// A stand-in for the window that writes down every effect the rules ask for, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"

namespace kolvain::testing {

class RecordingEffects final : public GameEffects {
public:
    std::uint32_t Interval = 600;
    bool GravityOn = true;
    std::vector<std::string> Log;

    std::uint32_t GravityInterval() const override { return Interval; }
    void SetGravityInterval(std::uint32_t ms) override
    {
        Interval = ms;
        Log.push_back("interval " + std::to_string(ms));
    }
    void DisableGravity() override
    {
        GravityOn = false;
        Log.push_back("gravity off");
    }
    void SetLabel(ValueLabel label, const char* text) override
    {
        static const char* const names[] = {"Label2", "Label4", "Label6"};
        Log.push_back(std::string(names[static_cast<int>(label)]) + " " + text);
    }
    void PlayRowSound() override { Log.push_back("sound"); }
    void ShowMessage(const char* text, const char* title) override
    {
        Log.push_back(std::string("message ") + text + " | " + title);
    }
};

// Fills board row r completely except the listed columns.
inline void FillRow(Game& game, int r, std::initializer_list<int> gaps = {}, ColorIndex color = 2)
{
    auto& row = game.Board[static_cast<std::size_t>(r)];
    row.fill(color);
    for (int c : gaps)
        row[static_cast<std::size_t>(c)] = 0;
}

} // namespace kolvain::testing
