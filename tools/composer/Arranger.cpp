// Lays the voices of every section on one timeline and closes the piece on its tonic.
#include "Arranger.h"

#include <algorithm>
#include <array>
#include <string>

#include "Melody.h"
#include "Random.h"

namespace composer {
namespace {

// 8 bars of 16 steps make 128, so section k starts at step 128 * k.
constexpr int SectionSteps = PhraseBars * StepsPerBar;

// Which tune and chords each section uses: A verse, B chorus, C bridge.
std::string SectionOrder(int sections)
{
    // Entry i has i + 2 letters, one per section. The clamp keeps the index inside the table: 5
    // gives ABACB, 1 gives AB and 12 gives the eight-letter order.
    static const std::array<const char*, 7> orders{"AB", "ABA", "ABCB", "ABACB", "AABCAB", "ABACABB", "AABACABB"};
    return orders[static_cast<std::size_t>(std::clamp(sections, 2, 8) - 2)];
}

// Good for one Build, which moves the piece out. The style is held by reference and must outlive
// the object.
class Arrangement {
public:
    // A step is a sixteenth note in seconds: at 120 bpm a beat lasts 0.5 s and a step 0.125 s.
    explicit Arrangement(const Style& s) : style_(s), dice_(s.seed ^ 0xA11A11A11ull), step_(60.0 / s.bpm / 4.0)
    {
        // The bass sits two octaves under the tune, or one where that would fall below 33: a tonic
        // of 60 gives 36, while 55 gives 31 and then 43. There is a single lift, so a tonic under
        // 45 still ends below 33.
        bassTonic_ = style_.tonic - 24;
        if (bassTonic_ < 33)
            bassTonic_ += 12;
    }

    Piece Build()
    {
        // All three tunes draw from the same dice, so changing their order or leaving one out
        // changes those after it. Each is composed once, and sections with the same letter repeat
        // it note for note.
        const Line verse = ComposePhrase(dice_, style_.verse, style_.energy, {-2, 7});
        const Line chorus = ComposePhrase(dice_, style_.chorus, style_.energy, {1, 9});
        const Line bridge = ComposePhrase(dice_, style_.bridge, style_.energy, {-1, 6});
        const std::string order = SectionOrder(style_.sections);
        for (std::size_t k = 0; k < order.size(); ++k) {
            const int at = static_cast<int>(k) * SectionSteps;
            const char kind = order[k];
            const Progression& chords = kind == 'A' ? style_.verse : kind == 'B' ? style_.chorus : style_.bridge;
            Tune(kind == 'A' ? verse : kind == 'B' ? chorus : bridge, at, kind == 'C');
            for (int bar = 0; bar < PhraseBars; ++bar) {
                const int barAt = at + bar * StepsPerBar;
                const int root = chords[static_cast<std::size_t>(bar % 4)];
                // The four chords go round twice in a section. In its last bar the next chord is
                // the section's own first one, even when another kind of section follows.
                const int next = chords[static_cast<std::size_t>((bar + 1) % 4)];
                Bass(barAt, root, next);
                Chords(barAt, root, kind);
                // The opening section lets the drums in halfway, so the track builds.
                if (style_.energy > 0.0 && (k > 0 || bar >= 4 || style_.energy > 0.6))
                    Drums(barAt, bar == PhraseBars - 1, k > 0 && bar == 0);
            }
        }
        // Must come last: it starts where the sections end and sets the length of the piece.
        Close(static_cast<int>(order.size()) * SectionSteps);
        return std::move(piece_);
    }

private:
    double Time(int step) const { return step * step_; }
    int Lead(int degree) const { return DegreeToMidi(style_.mode.steps, style_.tonic, degree); }
    int Low(int degree) const { return DegreeToMidi(style_.mode.steps, bassTonic_, degree); }

    // Turns steps into seconds. Notes are stored as the voices are laid down, one voice after
    // another, so the list is not sorted by time.
    void Add(int step, double steps, double pitch, double volume, Wave wave, Envelope env, double duty = 0.5,
             double vibrato = 0.0)
    {
        piece_.notes.push_back({Time(step), steps * step_, pitch, volume, wave, duty, vibrato, env});
    }

    void Tune(const Line& line, int at, bool bridge)
    {
        const double e = style_.energy;
        const Envelope env{e == 0.0 ? 0.02 : 0.004, 0.18, 0.55, 0.05};
        const bool echo = e == 0.0 || e > 0.3;
        for (const MelodyNote& n : line) {
            const bool held = n.steps >= 4;
            // Short notes are clipped more as energy rises: at 0.5 the gate is 0.75, so a two-step
            // note sounds for 1.5 steps.
            const double gate = held ? 0.95 : 0.9 - 0.3 * e;
            const double vibrato = n.steps >= 6 ? 0.25 : 0.0;
            const int step = at + n.step;
            if (bridge) // the bridge sings an octave up on the softer triangle
                Add(step, n.steps * gate, Lead(n.degree) + 12, 0.42, Wave::Triangle, env, 0.5, vibrato);
            else
                Add(step, n.steps * gate, Lead(n.degree), 0.3, Wave::Square, env, style_.leadDuty, vibrato);
            // A quiet copy three sixteenths later, at the written octave even in the bridge.
            // Energies above 0 and up to 0.3 go without it.
            if (echo)
                Add(step + 3, n.steps * gate, Lead(n.degree), 0.09, Wave::Square, env, 0.125);
        }
    }

    // Energy picks the figure: one long root at zero, root and fifth in half notes below 0.35, and
    // eighth notes from there on.
    void Bass(int at, int root, int next)
    {
        const double e = style_.energy;
        const Envelope env{0.005, 0.2, 0.8, 0.04};
        if (e == 0.0) {
            Add(at, StepsPerBar * 0.98, Low(root), 0.42, Wave::Triangle, {0.03, 0.5, 0.7, 0.3});
            return;
        }
        if (e < 0.35) {
            Add(at, 7.5, Low(root), 0.42, Wave::Triangle, env);
            Add(at + 8, 7.5, Low(root + 4), 0.42, Wave::Triangle, env);
            return;
        }
        // Eighth-note drive; the hottest levels jump octaves and lead into the next chord.
        static constexpr std::array<int, 8> steady{0, 0, 7, 0, 4, 0, 7, 4};
        // Offsets are scale degrees, not semitones: 7 is an octave and 4 a fifth, so the line
        // stays in the mode.
        static constexpr std::array<int, 8> jumping{0, 7, 0, 7, 0, 7, 4, 7};
        const auto& pattern = e < 0.7 ? steady : jumping;
        for (int i = 0; i < 8; ++i) {
            int degree = root + pattern[static_cast<std::size_t>(i)];
            // The last eighth becomes the degree below the next root, an octave higher if that
            // lies under the current root. From 0 to 3 it is 2; from 4 to 0 it is -1, raised to 6.
            if (e >= 0.7 && i == 7)
                degree = next - 1 + 7 * (next - 1 < root ? 1 : 0);
            Add(at + 2 * i, 1.6, Low(degree), 0.42, Wave::Triangle, env);
        }
    }

    // The order of the tests decides. Zero energy comes first, so a calm piece keeps its arpeggio
    // in every section; the bridge comes next and holds its chords even at high energy.
    void Chords(int at, int root, char kind)
    {
        const double e = style_.energy;
        const std::array<int, 3> triad = Triad(root);
        if (e == 0.0) {
            // Slow rising arpeggio, an octave under the tune.
            for (int i = 0; i < 8; ++i) {
                // For a triad on 0 the degrees run -7, -5, -3, 0, 2, 4 and then drop back to -7,
                // -5. Each note lasts three steps but starts two after the last, so they overlap.
                const int degree = triad[static_cast<std::size_t>(i % 3)] + (i >= 3 && i < 6 ? 7 : 0) - 7;
                Add(at + 2 * i, 3.0, Lead(degree), 0.09, Wave::Square, {0.01, 0.3, 0.3, 0.25}, 0.25);
            }
            return;
        }
        if (kind == 'C') {
            for (int d : triad)
                Add(at, StepsPerBar * 0.95, Lead(d - 7), 0.05, Wave::Square, {0.08, 0.4, 0.6, 0.15}, 0.25);
            return;
        }
        if (kind == 'B' || e >= 0.7) {
            // Sixteenth arpeggio: up, and on livelier levels up and back down.
            static constexpr std::array<int, 8> upDown{0, 1, 2, 3, 2, 1, 0, 1};
            for (int i = 0; i < StepsPerBar; ++i) {
                // Slot 3 is the root an octave up. On root 0 the livelier pattern gives 0, 2, 4,
                // 7, 4, 2, 0, 2 before the shift down an octave.
                const int slot = e < 0.5 ? i % 4 : upDown[static_cast<std::size_t>(i % 8)];
                const int degree = slot == 3 ? triad[0] + 7 : triad[static_cast<std::size_t>(slot)];
                Add(at + i, 0.8, Lead(degree - 7), 0.07, Wave::Square, {0.002, 0.05, 0.3, 0.02}, 0.125);
            }
            return;
        }
        // Off-beat stabs.
        for (int i = 2; i < StepsPerBar; i += 4) {
            // Steps 2, 6, 10 and 14 fall midway between the beats at 0, 4, 8 and 12.
            for (int d : triad)
                Add(at + i, 1.0, Lead(d - 7), 0.05, Wave::Square, {0.002, 0.06, 0.2, 0.03}, 0.25);
        }
    }

    void Kick(int step)
    {
        Add(step, 1.0, 52.0, 0.75, Wave::Kick, {0.001, 0.09, 0.0, 0.05});
    }
    // Two layers struck together, noise for the rattle and a short triangle for the body, scaled
    // by the same volume.
    void Snare(int step, double volume)
    {
        Add(step, 0.5, 120.0, 0.3 * volume, Wave::Noise, {0.001, 0.08, 0.0, 0.04});
        Add(step, 0.5, 55.0, 0.25 * volume, Wave::Triangle, {0.001, 0.04, 0.0, 0.02});
    }
    void Hat(int step, double volume, bool open)
    {
        Add(step, 0.3, 132.0, 0.07 * volume, Wave::Noise, {0.001, open ? 0.1 : 0.025, 0.0, 0.02});
    }
    void Crash(int step)
    {
        Add(step, 2.0, 126.0, 0.12, Wave::Noise, {0.001, 0.45, 0.0, 0.3});
    }

    // Build asks for a fill in a section's last bar and a crash in the first bar of every section
    // but the opening one.
    void Drums(int at, bool fill, bool crash)
    {
        const double e = style_.energy;
        if (crash)
            Crash(at);
        Kick(at);
        Kick(at + 8);
        if (e > 0.45)
            Kick(at + 10);
        if (e > 0.8)
            Kick(at + 6);
        if (fill && e > 0.3) {
            Snare(at + 4, 1.0);
            // A roll over the last six steps, growing from 0.5 to 0.9. It already covers step 12,
            // so the plain backbeat there is left out.
            for (int i = 10; i < StepsPerBar; ++i)
                Snare(at + i, 0.5 + 0.08 * (i - 10));
        } else {
            Snare(at + 4, 1.0);
            Snare(at + 12, 1.0);
        }
        const int hatEvery = e < 0.5 ? 2 : 1;
        for (int i = 0; i < StepsPerBar; i += hatEvery) {
            // Above 0.6 the hats between the beats, at steps 2, 6, 10 and 14, ring longer.
            const bool open = e > 0.6 && i % 4 == 2;
            Hat(at + i, i % 4 == 0 ? 1.0 : 0.6, open);
        }
    }

    // One last bar on the tonic chord, and room for it to ring out.
    void Close(int at)
    {
        const Envelope ring{0.005, 0.6, 0.4, 0.8};
        Add(at, StepsPerBar, Lead(0), 0.3, Wave::Square, ring, style_.leadDuty, 0.2);
        Add(at, StepsPerBar, Low(0), 0.5, Wave::Triangle, ring);
        for (int d : Triad(0))
            Add(at, StepsPerBar, Lead(d - 7), 0.06, Wave::Square, ring, 0.25);
        // A piece at zero energy has no drums anywhere, so its ending gets none either.
        if (style_.energy > 0.0) {
            Kick(at);
            Crash(at);
        }
        // Two sections at 120 bpm end at step 256; the last bar takes that to 272, or 34 s, and
        // the tail makes 35.5 s.
        piece_.seconds = Time(at + StepsPerBar) + 1.5;
    }

    const Style& style_;
    Dice dice_;
    double step_;
    int bassTonic_;
    Piece piece_;
};

} // namespace

Piece Arrange(const Style& style)
{
    return Arrangement(style).Build();
}

// Times here are plain seconds, independent of any style or tempo.
Piece RowSound()
{
    Piece p;
    const Envelope blip{0.001, 0.05, 0.5, 0.03};
    const std::array<int, 4> rising{84, 88, 91, 96}; // a major arpeggio in the sixth octave
    for (std::size_t i = 0; i < rising.size(); ++i) {
        // Notes start at 0, 0.035, 0.07 and 0.105 s. The last is held to 0.225 s, its octave copy
        // to 0.235 s, and the 0.35 s total leaves room for the release.
        const double at = 0.035 * static_cast<double>(i);
        const double length = i + 1 == rising.size() ? 0.12 : 0.03;
        p.notes.push_back({at, length, static_cast<double>(rising[i]), 0.5, Wave::Square, 0.25, 0.0, blip});
        p.notes.push_back({at + 0.01, length, static_cast<double>(rising[i]) + 12.0, 0.12, Wave::Square, 0.5, 0.0, blip});
    }
    p.notes.push_back({0.0, 0.02, 130.0, 0.12, Wave::Noise, 0.5, 0.0, {0.001, 0.04, 0.0, 0.02}});
    p.seconds = 0.35;
    p.level = 0.2;
    return p;
}

} // namespace composer
