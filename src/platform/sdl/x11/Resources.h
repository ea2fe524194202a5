// The X resources' Xft.dpi: the scale X desktops tell every program. Private to the platform.
#pragma once

namespace kolvain::platform {

// Starts reading Xft.dpi from the X resources (what desktops set for their
// scale) on a thread, over a short connection of its own, while SDL opens the
// display; call it after InstallX11Handlers.
void StartReadingXResourcesDpi() noexcept;
// Returns once that reading, if any, has finished; its answer is kept.
void AwaitXResourcesDpi() noexcept;
// Xft.dpi, waiting for that reading if one was started; 0 when not on X11 or not set.
int XResourcesDpi() noexcept;

} // namespace kolvain::platform
