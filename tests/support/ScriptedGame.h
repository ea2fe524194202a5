// Writes replay scripts of whole games: the autopilot steers, random commands mix in.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "Autopilot.h"
#include "QuietEffects.h"
#include "game/Game.h"
#include "stars/Stars.h"
#include "render/Playfield.h"

namespace kolvain::testing {

// A game from `create clock` for about `commands` lines. The model is played along
// so the autopilot sees what the harness will see; `noise` is the share of random
// commands (other keys, pauses, restarts, state dumps) mixed in. After `steeredRows`
// rows the autopilot lets go, and the stack grows to game over and beyond.
inline std::string ScriptedGame(std::uint32_t clock, std::size_t commands, double noise, std::uint32_t seed,
                                int steeredRows = 1 << 30)
{
    Game game;
    Random random;
    QuietEffects effects;
    Autopilot pilot;
    TStars stars{};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::string script = "create " + std::to_string(clock) + "\nstart\n";
    SetUpGame(game, random, effects, clock);
    InitStars(stars, random, PlayfieldDesignWidth, PlayfieldDesignHeight);
    std::size_t lines = 2;
    auto add = [&](const std::string& line) {
        script += line;
        script += '\n';
        ++lines;
    };
    while (lines < commands) {
        if (chance(rng) < noise) {
            static const char* const extra[] = {"pause", "start", "state", "starlog"};
            const auto pick = rng() % 5;
            if (pick < 4) {
                add(extra[pick]);
            } else {
                const int key = static_cast<int>(rng() % 65536);
                MovePiece(game, key);
                add("key " + std::to_string(key));
            }
            continue;
        }
        if (effects.Rows < steeredRows) {
            for (int move = 0; move < 2; ++move) {
                const int key = pilot.NextKey(game);
                MovePiece(game, key);
                add("key " + std::to_string(key));
            }
        }
        GravityStep(game, random, effects);
        MoveStars(stars, random, PlayfieldDesignWidth, PlayfieldDesignHeight);
        add("tick");
        add("stars");
    }
    return script;
}

} // namespace kolvain::testing
