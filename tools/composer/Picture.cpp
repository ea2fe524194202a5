// Draws the waveform and a Hann-windowed FFT spectrogram into an RGB image.
#include "Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace composer {
namespace {

constexpr int Width = 1000;
constexpr int WaveHeight = 120;
constexpr int SpectrumHeight = 320;
// Transform halves its way through the data, so this must stay a power of two.
constexpr std::size_t Fft = 4096;

using Rgb = std::array<unsigned char, 3>;

// In-place radix-2 FFT. The size must be a power of two, and the result is not scaled; the caller
// divides.
void Transform(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // j follows i with its bits reversed, adding one from the top bit down: for n = 8, i = 1 gives
    // 4 and i = 3 gives 6. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Joins neighbouring transforms of half the length into one, doubling until the whole array is
    // done. This relies on the reordering above.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> t(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * t;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                t *= w;
            }
        }
    }
}

// Black, blue, red, yellow, white as the level rises from -100 dB to 0 dB.
Rgb Heat(double db)
{
    // Maps the level to 0..4, one unit per colour step: -50 dB gives 2, exactly the red stop.
    const double x = std::clamp((db + 100.0) / 100.0, 0.0, 1.0) * 4.0;
    static constexpr std::array<std::array<double, 3>, 5> stops{
        {{0, 0, 0}, {30, 30, 160}, {200, 30, 40}, {250, 210, 40}, {255, 255, 255}}};
    // Capped at 3 so that stop i + 1 exists: at 0 dB x is 4, and i = 3 with f = 1 still gives
    // white.
    const auto i = static_cast<std::size_t>(std::min(3.0, std::floor(x)));
    const double f = x - static_cast<double>(i);
    Rgb c{};
    for (std::size_t k = 0; k < 3; ++k)
        c[k] = static_cast<unsigned char>(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * f);
    return c;
}

} // namespace

void WritePicture(const Sound& sound, double from, double seconds, const std::string& ppmPath)
{
    std::vector<double> mono;
    const auto channels = static_cast<std::size_t>(sound.channels);
    // Averages each frame to one value and drops an incomplete last frame. The channel count must
    // be at least 1 for the loop to advance.
    for (std::size_t i = 0; i + channels <= sound.samples.size(); i += channels) {
        double sum = 0.0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += sound.samples[i + c];
        mono.push_back(sum / static_cast<double>(channels));
    }
    const auto first = static_cast<std::size_t>(from * sound.rate);
    const auto span = static_cast<std::size_t>(seconds * sound.rate);
    std::vector<Rgb> image(static_cast<std::size_t>(Width * (WaveHeight + SpectrumHeight)), Rgb{16, 16, 16});
    auto at = [&](int x, int y) -> Rgb& { return image[static_cast<std::size_t>(y * Width + x)]; };

    std::vector<std::complex<double>> window(Fft);
    for (int x = 0; x < Width; ++x) {
        // Multiplying before dividing makes each column end where the next begins: a span of 44100
        // gives 0 to 44, then 44 to 88.
        const std::size_t begin = first + span * static_cast<std::size_t>(x) / Width;
        const std::size_t end = first + span * static_cast<std::size_t>(x + 1) / Width;
        // Both start at zero, so the bar always touches the centre line, and columns past the end
        // of the sound show only that line.
        double low = 0.0;
        double high = 0.0;
        for (std::size_t i = begin; i < end && i < mono.size(); ++i) {
            low = std::min(low, mono[i]);
            high = std::max(high, mono[i]);
        }
        // Expects values from -1 to 1: 1 maps to row 0, 0 to row 59 and -1 to row 119, the last of
        // the wave strip.
        const auto row = [](double v) { return static_cast<int>((1.0 - v) * 0.5 * (WaveHeight - 1)); };
        for (int y = row(high); y <= row(low); ++y)
            at(x, y) = Rgb{120, 220, 120};
        at(x, row(0.0)) = Rgb{70, 70, 70};

        for (std::size_t k = 0; k < Fft; ++k) {
            const std::size_t i = begin + k;
            // The taper to zero at both ends limits leakage between bins. The window is 4096
            // samples whatever the column's width, and past the end of the sound it is filled with
            // zeros.
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / (Fft - 1));
            window[k] = i < mono.size() ? mono[i] * hann : 0.0;
        }
        Transform(window);
        for (int y = 0; y < SpectrumHeight; ++y) {
            // Rows are spaced evenly in pitch, from 16000 Hz at the top to 40 Hz at the bottom.
            const double hz = 40.0 * std::pow(16000.0 / 40.0, static_cast<double>(SpectrumHeight - 1 - y) / (SpectrumHeight - 1));
            const auto bin = static_cast<std::size_t>(hz * Fft / sound.rate);
            // A full-scale sine under a Hann window peaks near Fft / 4, so it reads about 0 dB.
            // The cap at Fft / 2 keeps low sample rates within the useful half, and the tiny term
            // added below keeps silence away from log of zero.
            const double magnitude = std::abs(window[std::min(bin, Fft / 2)]) / (Fft / 4.0);
            at(x, WaveHeight + y) = Heat(20.0 * std::log10(magnitude + 1e-12));
        }
    }
    std::ofstream out(ppmPath, std::ios::binary);
    out << "P6\n" << Width << ' ' << WaveHeight + SpectrumHeight << "\n255\n";
    for (const Rgb& c : image)
        out.write(reinterpret_cast<const char*>(c.data()), 3);
    // A failed open leaves the stream in a failed state, so this check catches it as well as a
    // failed write.
    if (!out)
        throw std::runtime_error("cannot write " + ppmPath);
}

} // namespace composer
