// SIGINT and SIGTERM, caught by the game itself. Private to the back end.
#pragma once

namespace kolvain::platform {

// Catches SIGINT and SIGTERM where they would end the process (a signal the starter
// ignores, as a shell does for its background jobs, stays ignored). SDL's own
// handler only marks a quit for its next look at the window system, and the loop
// waits on the X connection without SDL: with no input coming, that look may
// never come. Ours also wakes that wait. Call once, before SDL starts.
void CatchQuitSignals() noexcept;

// A descriptor that is readable once a signal came; -1 when none could be made.
int QuitSignalFd() noexcept;

// True when a signal came since the last call.
bool TakeQuitSignal() noexcept;

} // namespace kolvain::platform
