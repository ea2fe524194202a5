// The page's sound device: one AudioContext for the effects beside the <audio> elements of the
// music, brought up by the first sound and let go of by CloseAudio.
#include "platform/Audio.h"

extern "C" void kolvain_web_audio_close();

namespace kolvain::platform {

void CloseAudio() noexcept
{
    kolvain_web_audio_close();
}

} // namespace kolvain::platform
