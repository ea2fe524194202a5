// Which of SDL's video drivers shows the windows: the one place that asks. Private to the back end.
#pragma once

namespace kolvain::platform {

enum class VideoDriver {
    NoDisplay, // none open
    X11,
    Wayland,
    Other, // the tests' dummy driver, say
};

// The driver SDL opened the display with.
VideoDriver CurrentVideoDriver() noexcept;

// The driver the environment's SDL_VIDEODRIVER asks for before the display opens (the tests'
// dummy one, say); null when it asks for none, and SDL's choice is ours to make.
const char* ChosenVideoDriver() noexcept;

} // namespace kolvain::platform
