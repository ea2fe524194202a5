// What the synthesiser plays: timed notes on a few chip voices.
#pragma once

#include <vector>

namespace composer {

enum class Wave {
    Square,   // pulse with a duty cycle: the lead and the chords
    Triangle, // soft and round: the bass
    Noise,    // hats, snares and cymbals
    Kick,     // a sine that falls in pitch
};

// Times in seconds; `sustain` is a level from 0 to 1.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.05;
};

struct Note {
    double start = 0.0;  // seconds from the beginning of the piece
    double length = 0.0; // until the release begins
    double pitch = 69.0; // MIDI note number; for noise it sets the grain
    double volume = 1.0;
    Wave wave = Wave::Square;
    double duty = 0.5;    // square only
    double vibrato = 0.0; // semitones of delayed vibrato
    Envelope envelope;
};

struct Piece {
    std::vector<Note> notes;
    double seconds = 0.0; // the piece's length, tails included
    double level = 0.16;  // the RMS it is mastered to (full scale is 1)
};

} // namespace composer
