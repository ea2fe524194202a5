// Picks each track's tempo, key, mode and chord progressions from its seed.
#include "Style.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Random.h"

namespace composer {
namespace {

// Chord roots as scale degrees, one chord per bar; any diatonic mode fits them.
const std::vector<Progression> Verses{
    {0, 5, 3, 4}, {0, 3, 4, 4}, {0, 4, 5, 3}, {0, 6, 5, 4}, {0, 2, 3, 4}, {0, 3, 0, 4}, {0, 5, 1, 4}, {0, 1, 3, 4},
};
const std::vector<Progression> Choruses{
    {3, 4, 0, 5}, {5, 3, 0, 4}, {3, 0, 4, 0}, {5, 4, 3, 4}, {3, 4, 2, 5}, {1, 4, 0, 0}, {3, 5, 4, 4},
};
const std::vector<Progression> Bridges{
    {5, 5, 3, 4}, {3, 3, 5, 4}, {1, 2, 3, 4}, {6, 5, 3, 4}, {2, 5, 1, 4},
};

constexpr double TargetSeconds = 62.0;

// One of `from` whose chords are all major or minor in `mode`.
Progression PickFor(Dice& dice, const std::vector<Progression>& from, const Mode& mode)
{
    std::vector<Progression> fitting;
    for (const Progression& p : from) {
        if (std::all_of(p.begin(), p.end(), [&](int root) { return Consonant(mode.steps, root); }))
            fitting.push_back(p);
    }
    return fitting.empty() ? Progression{0, 3, 4, 0} : dice.Pick(fitting);
}

int SectionsFor(const Style& s, Dice& dice)
{
    const double wanted = TargetSeconds + dice.Below(16) - 6.0;
    return std::clamp(static_cast<int>(std::lround(wanted / SectionSeconds(s))), 2, 8);
}

} // namespace

double SectionSeconds(const Style& style)
{
    return 8.0 * 4.0 * 60.0 / style.bpm;
}

Style IntroStyle()
{
    Style s;
    s.name = "intro";
    s.seed = 0x4B4F4C5641494E31ull;
    Dice dice(s.seed);
    s.bpm = 84.0;
    s.tonic = 62; // D
    s.mode = Modes[2];
    s.verse = {0, 6, 3, 4};
    s.chorus = {2, 6, 3, 0};
    s.bridge = {1, 3, 6, 4};
    s.energy = 0.0;
    s.leadDuty = 0.5;
    s.sections = SectionsFor(s, dice);
    return s;
}

Style LevelStyle(int level)
{
    Style s;
    s.name = "level " + std::to_string(level);
    s.seed = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(level) + 0x6D75736963ull;
    Dice dice(s.seed);
    // The first thirty levels climb from easy-going to frantic; later ones stay frantic.
    const double rise = std::min(1.0, (level - 1) / 29.0);
    s.energy = 0.15 + 0.85 * rise;
    s.bpm = std::round(100.0 + 66.0 * rise + dice.Below(7) - 3.0);
    // Keys walk round the circle of fifths so neighbouring levels differ.
    s.tonic = 57 + (level * 7) % 12;
    s.mode = Modes[static_cast<std::size_t>(dice.Weighted({3.0, 3.0, 2.0, 1.5, 1.0}))];
    s.verse = PickFor(dice, Verses, s.mode);
    s.chorus = PickFor(dice, Choruses, s.mode);
    s.bridge = PickFor(dice, Bridges, s.mode);
    s.leadDuty = std::vector<double>{0.5, 0.25, 0.25, 0.125}[static_cast<std::size_t>(dice.Below(4))];
    s.sections = SectionsFor(s, dice);
    return s;
}

} // namespace composer
