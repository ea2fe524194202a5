// Runs a replay script against the game's own model, star field and painter.
#pragma once

#include <iosfwd>

namespace kolvain {

enum ReplayExit { ReplayOk = 0, ReplayIoError = 1, ReplayBadScript = 2 };

// Reads the script to its end or to its first malformed line. The log goes to
// out, one error line (if any) to err. Returns the process's exit code.
int RunReplay(std::istream& script, std::ostream& out, std::ostream& err);

} // namespace kolvain
