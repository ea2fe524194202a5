// The chip voices: band-limited pulse, triangle, LFSR noise and a falling-sine kick.
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace composer {
namespace {

constexpr double Tau = 2.0 * std::numbers::pi;

double Hz(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Softens the jump of a naive pulse at phase 0 (PolyBLEP): fewer aliased whistles.
double Blep(double t, double dt)
{
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double Pulse(double phase, double dt, double duty)
{
    double v = phase < duty ? 1.0 : -1.0;
    v += Blep(phase, dt);
    double shifted = phase - duty;
    if (shifted < 0.0)
        shifted += 1.0;
    v -= Blep(shifted, dt);
    return v - (2.0 * duty - 1.0); // a narrow pulse is mostly low: take its offset out
}

double Triangle(double phase)
{
    return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
}

double Level(const Envelope& e, double t, double length)
{
    auto held = [&](double u) {
        if (u < e.attack)
            return u / e.attack;
        const double d = u - e.attack;
        return e.sustain + (1.0 - e.sustain) * std::exp(-d / std::max(e.decay, 1e-4) * 3.0);
    };
    if (t < length)
        return held(t);
    const double r = (t - length) / std::max(e.release, 1e-4);
    return r >= 1.0 ? 0.0 : held(length) * (1.0 - r);
}

// A 15-bit linear feedback shift register, clocked at the note's rate: the
// classic console noise, deterministic by construction.
struct Lfsr {
    std::uint32_t bits = 0x7FFF;
    double Step()
    {
        const std::uint32_t fed = (bits ^ (bits >> 1)) & 1u;
        bits = (bits >> 1) | (fed << 14);
        return (bits & 1u) != 0 ? 1.0 : -1.0;
    }
};

void Play(const Note& n, std::vector<float>& out)
{
    const auto first = static_cast<std::size_t>(std::max(0.0, n.start) * SampleRate);
    const auto count = static_cast<std::size_t>((n.length + n.envelope.release) * SampleRate);
    const std::size_t last = std::min(out.size(), first + count);
    const double base = Hz(n.pitch);
    double phase = 0.0;
    double noise = 1.0;
    Lfsr lfsr;
    for (std::size_t i = first; i < last; ++i) {
        const double t = static_cast<double>(i - first) / SampleRate;
        double hz = base;
        if (n.vibrato > 0.0 && t > 0.18)
            hz *= std::pow(2.0, n.vibrato * std::sin(Tau * 5.5 * (t - 0.18)) / 12.0);
        double v = 0.0;
        switch (n.wave) {
        case Wave::Square:
            v = Pulse(phase, hz / SampleRate, n.duty);
            break;
        case Wave::Triangle:
            v = Triangle(phase);
            break;
        case Wave::Noise:
            if (phase + hz / SampleRate >= 1.0)
                noise = lfsr.Step();
            v = noise;
            break;
        case Wave::Kick:
            hz = base * (0.25 + 0.75 * std::exp(-t / 0.03));
            v = std::sin(Tau * phase);
            break;
        }
        phase += hz / SampleRate;
        phase -= std::floor(phase);
        out[i] += static_cast<float>(v * n.volume * Level(n.envelope, t, n.length));
    }
}

} // namespace

std::vector<float> Render(const Piece& piece)
{
    std::vector<float> out(static_cast<std::size_t>(piece.seconds * SampleRate), 0.0f);
    for (const Note& n : piece.notes)
        Play(n, out);
    // A gentle one-pole low-pass takes the fizz off the top; a high-pass at
    // about 15 Hz keeps what is left centred on zero.
    float held = 0.0f;
    float in = 0.0f;
    float centred = 0.0f;
    for (float& s : out) {
        held += 0.55f * (s - held);
        centred = held - in + 0.998f * centred;
        in = held;
        s = centred;
    }
    return out;
}

void Master(std::vector<float>& samples, double rms)
{
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    const double now = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    const double gain = now > 0.0 ? rms / now : 1.0;
    constexpr double knee = 0.7;
    constexpr double ceiling = 0.89; // -1 dBFS: room for the encoder's overshoot
    for (float& s : samples) {
        const double x = s * gain;
        const double a = std::abs(x);
        const double y = a <= knee ? a : knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
        s = static_cast<float>(std::copysign(y, x));
    }
}

} // namespace composer
