// Short effects through Web Audio: each file fetched and decoded once by the page, a new play
// cutting off the one before; the stand-in beep while it loads and for a file that is missing or
// broken, which is tried again by the rule every back end keeps (SoundRules.h). The page only
// fetches, decodes, plays and says what became of a load; when to load is decided here. While the
// page's sound output is away (AudioDevice.cpp) the row sound is dropped.
#include <chrono>
#include <vector>

#include "platform/Audio.h"
#include "platform/SoundRules.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

constexpr int BeepRate = 44100;

enum class Load : int { Untried = 0, Loading = 1, Loaded = 2, Failed = 3 };

// Starts a load when none was tried yet or the last failure is old enough: whether it is loaded.
bool Ready(const std::string& url)
{
    switch (static_cast<Load>(kolvain_web_effect_state(url.c_str()))) {
    case Load::Loaded: return true;
    case Load::Loading: return false;
    case Load::Failed: {
        const auto since = static_cast<std::int64_t>(static_cast<double>(Now()) - kolvain_web_effect_failed_at(url.c_str()));
        if (!EffectRetryDue(std::chrono::milliseconds(since)))
            return false;
        break;
    }
    case Load::Untried: break;
    }
    kolvain_web_effect_load(url.c_str());
    return static_cast<Load>(kolvain_web_effect_state(url.c_str())) == Load::Loaded;
}

} // namespace

void PlaySoundFile(const std::string& path)
{
    if (SoundOutputAway() || kolvain_web_audio_device() == 0)
        return; // nothing to hear it on: nothing plays
    const std::string url = PagePath(path);
    if (Ready(url)) {
        kolvain_web_effect_play(url.c_str());
        return;
    }
    if (kolvain_web_effect_has_beep() == 0) {
        std::vector<float> beep(static_cast<std::size_t>(BeepFrames(BeepRate)));
        for (std::size_t i = 0; i < beep.size(); ++i)
            beep[i] = static_cast<float>(BeepSample(static_cast<int>(i), BeepRate));
        kolvain_web_effect_set_beep(beep.data(), static_cast<int>(beep.size()), BeepRate);
    }
    kolvain_web_effect_play_beep(url.c_str());
}

void PreloadSoundFile(const std::string& path)
{
    Ready(PagePath(path));
}

} // namespace kolvain::platform
