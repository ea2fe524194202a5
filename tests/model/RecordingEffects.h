// A stand-in for the window that writes down every effect the rules ask for, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "EffectLog.h"
#include "game/Game.h"

namespace kolvain::testing {

class RecordingEffects final : public EffectLog {
public:
    RecordingEffects() : EffectLog(StartInterval, true) {}

    std::vector<std::string> Log; // in the harness's words: "interval 595", "label Label4 595", ...

private:
    void Write(std::string_view line) override { Log.emplace_back(line); }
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
