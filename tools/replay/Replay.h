// Runs a replay script against the game's own model, star field and painter.
#pragma once

#include <iosfwd>
#include <string>

namespace kolvain {

enum ReplayExit { ReplayOk = 0, ReplayIoError = 1, ReplayBadScript = 2 };

// Where `paint` puts its frames. Returns false with a reason when it cannot.
using FrameWriter = bool (*)(const std::string& path, const std::string& bytes, std::string& error);

// Writes the frame to the named file.
bool WriteFrameFile(const std::string& path, const std::string& bytes, std::string& error);

// Throws the frame away: for runs that must not write files wherever a script says.
bool DiscardFrame(const std::string& path, const std::string& bytes, std::string& error);

// Where the game is played and how its frames are shown: the playfield's size (the stars' field and
// what `paint` paints) and the size `paint` writes it at, enlarged as the window's paint box
// enlarges it. The protocol's harness plays at the design size, unenlarged.
struct ReplayField {
    int Width;
    int Height;
    int ShownWidth;
    int ShownHeight;
    const char* Program; // what error lines begin with
};
ReplayField DesignField();

// Reads the script to its end or to its first malformed line. The log goes to
// out, one error line (if any) to err. Returns the process's exit code.
int RunReplay(std::istream& script, std::ostream& out, std::ostream& err, FrameWriter writer = WriteFrameFile);
int RunReplay(std::istream& script, std::ostream& out, std::ostream& err, FrameWriter writer, const ReplayField& field);

} // namespace kolvain
