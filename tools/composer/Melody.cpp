// The tune writer: a rhythm drawn by metre, pitches by a walk that lands on chord tones.
#include "Melody.h"

#include <algorithm>
#include <cmath>

namespace composer {
namespace {

constexpr int MotifSteps = 2 * StepsPerBar;

// Strong beats attract notes; energy fills in the weak ones.
std::vector<int> DrawRhythm(Dice& dice, double energy)
{
    std::vector<int> onsets{0};
    for (int s = 1; s < MotifSteps; ++s) {
        double p = 0.03 + 0.22 * energy;
        if (s % 16 == 0)
            p = 0.9;
        else if (s % 8 == 0)
            p = 0.7;
        else if (s % 4 == 0)
            p = 0.45 + 0.25 * energy;
        else if (s % 2 == 0)
            p = 0.15 + 0.35 * energy;
        // A note right after a sixteenth-note onset is less likely: no machine-gun runs.
        if (onsets.back() == s - 1)
            p *= 0.6;
        if (dice.Chance(p))
            onsets.push_back(s);
    }
    return onsets;
}

// The best of three draws by note count, so a lively track never gets a
// sleepy tune by a fluke of the dice (and a calm one no frantic one).
std::vector<int> Rhythm(Dice& dice, double energy)
{
    const double wanted = 6.0 + 12.0 * energy; // onsets in two bars
    std::vector<int> best = DrawRhythm(dice, energy);
    for (int i = 0; i < 2; ++i) {
        std::vector<int> other = DrawRhythm(dice, energy);
        if (std::abs(static_cast<double>(other.size()) - wanted) < std::abs(static_cast<double>(best.size()) - wanted))
            best = std::move(other);
    }
    return best;
}

int ChordRootAt(const Progression& chords, int step)
{
    return chords[static_cast<std::size_t>((step / StepsPerBar) % 4)];
}

// The chord tone nearest to `degree`, ties going up.
int NearestChordTone(int degree, int root)
{
    for (int d = 0; d < 4; ++d) {
        if (InTriad(degree + d, root))
            return degree + d;
        if (InTriad(degree - d, root))
            return degree - d;
    }
    return degree;
}

int Reflect(int degree, Range r)
{
    if (degree > r.high)
        degree = r.high - (degree - r.high);
    if (degree < r.low)
        degree = r.low + (r.low - degree);
    return std::clamp(degree, r.low, r.high);
}

// Pitches for a rhythm placed at `offset` in the phrase, walking from `from`.
Line Walk(Dice& dice, const std::vector<int>& onsets, int offset, int from, const Progression& chords, Range r)
{
    Line line;
    int degree = from;
    const int mid = (r.low + r.high) / 2;
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const int step = offset + onsets[i];
        const int end = i + 1 < onsets.size() ? offset + onsets[i + 1] : offset + MotifSteps;
        static constexpr int moves[] = {-2, -1, 0, 1, 2, 3, -3, 4, -4};
        int move = moves[dice.Weighted({2.0, 5.0, 1.0, 5.0, 2.0, 0.7, 0.7, 0.35, 0.35})];
        // Lean back towards the middle of the range, as a singer would.
        if (degree > mid + 2 && move > 0 && dice.Chance(0.4))
            move = -move;
        if (degree < mid - 2 && move < 0 && dice.Chance(0.4))
            move = -move;
        degree = i == 0 ? from : Reflect(degree + move, r);
        if (step % 8 == 0)
            degree = Reflect(NearestChordTone(degree, ChordRootAt(chords, step)), r);
        line.push_back({step, end - step, degree});
    }
    return line;
}

// The motif's shape moved so that its first note sits on the chord below it.
Line Restate(const Line& motif, int offset, const Progression& chords, Range r)
{
    Line line;
    const int shift = NearestChordTone(motif.front().degree, ChordRootAt(chords, offset)) - motif.front().degree;
    for (const MelodyNote& n : motif) {
        MelodyNote m = n;
        m.step = n.step - motif.front().step + offset;
        m.degree = Reflect(n.degree + shift, r);
        if (m.step % 8 == 0)
            m.degree = Reflect(NearestChordTone(m.degree, ChordRootAt(chords, m.step)), r);
        line.push_back(m);
    }
    return line;
}

void Append(Line& to, const Line& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

Line ComposePhrase(Dice& dice, const Progression& chords, double energy, Range range)
{
    const std::vector<int> rhythm = Rhythm(dice, energy);
    const int start = NearestChordTone((range.low + range.high) / 2, chords[0]);
    const Line motif = Walk(dice, rhythm, 0, start, chords, range);

    // The answer keeps the motif's first bar of rhythm and goes somewhere new.
    std::vector<int> answerRhythm;
    for (int s : rhythm) {
        if (s < StepsPerBar)
            answerRhythm.push_back(s);
    }
    for (int s : Rhythm(dice, energy)) {
        if (s >= StepsPerBar)
            answerRhythm.push_back(s);
    }
    const Line answer = Walk(dice, answerRhythm, MotifSteps, motif.back().degree, chords, range);

    Line phrase = motif;
    Append(phrase, answer);
    Append(phrase, Restate(motif, 2 * MotifSteps, chords, range));

    // The close: the motif's first bar, then a long note resting on the last chord.
    Line close;
    for (const MelodyNote& n : Restate(motif, 3 * MotifSteps, chords, range)) {
        if (n.step < 3 * MotifSteps + StepsPerBar)
            close.push_back(n);
    }
    const int rest = Reflect(NearestChordTone(motif.front().degree, chords[3]), range);
    close.push_back({3 * MotifSteps + StepsPerBar, StepsPerBar, rest});
    Append(phrase, close);
    // Notes may not ring into the next one.
    for (std::size_t i = 0; i + 1 < phrase.size(); ++i)
        phrase[i].steps = std::min(phrase[i].steps, phrase[i + 1].step - phrase[i].step);
    return phrase;
}

} // namespace composer
