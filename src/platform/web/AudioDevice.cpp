// The page's sound device: one AudioContext for the effects beside the <audio> elements of the
// music, brought up by the first sound and let go of by CloseAudio.
#include "platform/Audio.h"

#include "platform/web/WebImports.h"

namespace kolvain::platform {

void CloseAudio() noexcept
{
    kolvain_web_tracks_release();
    kolvain_web_effects_release();
    kolvain_web_audio_close();
}

} // namespace kolvain::platform
