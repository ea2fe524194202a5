// The page's sound device: one AudioContext for the effects beside the <audio> elements of the
// music, brought up by the first sound and let go of by CloseAudio; and sound away, the one state
// of what waits for the network or the sound output: tried again every SoundRetryEvery while the
// page is in sight (a server that refuses sends no word when it is back), and at once when the
// browser says it is online again or the page comes back into sight. A lost output is the page's
// as a lost device is the desktops': the music holds its place, the row sound is dropped, and both
// play on once it is back.
#include "platform/Audio.h"

#include "platform/SoundRules.h"
#include "platform/web/Web.h"

namespace kolvain::platform {
namespace {

constexpr Millis RetryEvery = static_cast<Millis>(SoundRetryEvery.count());

Millis nextTry = 0; // on the clock of Now()
bool outputAway = false;

bool Waiting() noexcept
{
    return outputAway || TracksWait();
}

void Retry(Millis now, bool afresh)
{
    nextTry = now + RetryEvery;
    RetryTracks(afresh);
}

} // namespace

std::optional<Millis> SoundRetryIn()
{
    if (!Waiting() || kolvain_web_page_hidden() != 0)
        return std::nullopt;
    const Millis now = Now();
    return nextTry > now ? nextTry - now : 0;
}

void RetrySoundWhenDue()
{
    if (!Waiting())
        return;
    const Millis now = Now();
    if (now < nextTry)
        return;
    if (kolvain_web_page_hidden() != 0)
        return; // nobody looks: InSight comes when the page is back in sight
    Retry(now, false);
}

void RetrySoundNow(bool afresh)
{
    if (afresh || Waiting())
        Retry(Now(), afresh);
}

void LoseOutput(const std::string& why)
{
    if (outputAway)
        return;
    outputAway = true;
    kolvain_web_output_lost(why.c_str());
}

void OutputReturned()
{
    if (!outputAway)
        return;
    outputAway = false;
    kolvain_web_output_back();
}

bool SoundOutputAway() noexcept
{
    return outputAway;
}

void CloseAudio() noexcept
{
    kolvain_web_tracks_release();
    kolvain_web_effects_release();
    kolvain_web_audio_close();
    outputAway = false;
}

} // namespace kolvain::platform
