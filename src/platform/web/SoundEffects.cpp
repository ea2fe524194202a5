// Short effects through Web Audio: each file fetched and decoded once, a new play cutting off the
// one before; the built-in beep while it loads and for a file that is missing or broken.
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Audio.h"
#include "platform/web/Web.h"

extern "C" {
void kolvain_web_effect_load(const char* url);
// Plays the loaded effect: false when it is not (yet) loaded, and the beep is for the caller.
int kolvain_web_effect_play(const char* url);
// The beep's samples are given once, before it first plays.
int kolvain_web_effect_has_beep();
void kolvain_web_effect_set_beep(const float* samples, int count, int rate);
void kolvain_web_effect_play_beep();
}

namespace kolvain::platform {
namespace {

constexpr int BeepRate = 44100;

// 120 ms of a soft two-tone chirp, fading out.
std::vector<float> Beep()
{
    constexpr int frames = BeepRate * 120 / 1000;
    std::vector<float> samples(frames);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / BeepRate;
        const double hz = i < frames / 2 ? 880.0 : 1320.0;
        const double fade = 1.0 - static_cast<double>(i) / frames;
        samples[static_cast<std::size_t>(i)] =
            static_cast<float>(0.25 * fade * std::sin(2.0 * std::numbers::pi * hz * t));
    }
    return samples;
}

} // namespace

void PlaySoundFile(const std::string& path)
{
    if (kolvain_web_effect_play(PagePath(path).c_str()) != 0)
        return;
    if (kolvain_web_effect_has_beep() == 0) {
        const std::vector<float> beep = Beep();
        kolvain_web_effect_set_beep(beep.data(), static_cast<int>(beep.size()), BeepRate);
    }
    kolvain_web_effect_play_beep();
}

void PreloadSoundFile(const std::string& path)
{
    kolvain_web_effect_load(PagePath(path).c_str());
}

} // namespace kolvain::platform
