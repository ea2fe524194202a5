// The replay harness: its log, its exits, and its refusal of malformed scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Replay.h"

namespace kolvain {
namespace {

using namespace std::literals;

// What one run leaves behind. The two streams are kept apart so that a test can show an error line
// never lands in the log, and that the log written before an error survives it.
struct Outcome {
    int exit;
    std::string out;
    std::string err;
};

// Runs the harness inside the test process on string streams. With the default writer a paint
// command really creates a file, so tests whose scripts may paint pass another writer unless the
// file is what they check.
Outcome Replay(const std::string& script, FrameWriter writer = WriteFrameFile)
{
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    const int exit = RunReplay(in, out, err, writer);
    return {exit, out.str(), err.str()};
}

// Where frames would have gone, for runs that must write none.
std::vector<std::string> framesAskedFor;

// Answers true, so the harness takes the frame as written and goes on. The paths pile up in
// framesAskedFor across runs; a caller that wants one run's list must clear it first.
bool NoteFrame(const std::string& path, const std::string&, std::string&)
{
    framesAskedFor.push_back(path);
    return true;
}

TEST(Replay, StateAfterCreateShowsTheFirstPiece)
{
    // A comment, an empty line, a line of blanks and a CRLF ending are all passed over. Create
    // logs nothing itself, so the whole output is the state dump.
    const Outcome run = Replay("# a comment\n\ncreate 0\r\n   \nstate\n");
    ASSERT_EQ(run.exit, 0) << run.err;
    std::string expected = "piece 3 0 3 0\ncounters 1 0 0\ninterval 600\ntimer off\nlabels 0 0 0\n";
    // The board is dumped as 22 rows of 15 cells. The falling piece shows only in the piece line
    // (kind 3, rotation 0, x 3, y 0), so the rows are still empty.
    for (int r = 0; r < 22; ++r)
        expected += "...............\n";
    EXPECT_EQ(run.out, expected + "end\n");
    EXPECT_EQ(run.err, "");
}

TEST(Replay, LogsEffectsInTheOrderTheGameMakesThem)
{
    // Drop pieces straight down until the stack reaches the top.
    std::string script = "create 7\nstart\nkey 37\nkey 9999\n";
    // Apart from the one left key nothing steers, so the pieces pile up around the entry columns
    // and no row fills. The count only has to be large enough to reach game over.
    for (int i = 0; i < 2000; ++i)
        script += "tick\n";
    script += "pause\nstate\n";
    const Outcome run = Replay(script);
    ASSERT_EQ(run.exit, 0) << run.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Key 9999 means nothing to the game, yet it is answered with 1 like a move that was made.
    EXPECT_EQ(run.out.rfind("timer Timer1 on\nlabel Label2 1\nkey 37 -> 1\nkey 9999 -> 1\n", 0), 0u);
    const auto over = run.out.find("timer Timer1 off\nmessage Oyun Bitti! | Kolvain\n");
    ASSERT_NE(over, std::string::npos);
    // The search starts past the beginning of the game-over match. Only a timer line with the
    // state's piece line directly after it fits, so pause logs nothing else.
    EXPECT_NE(run.out.find("timer Timer1 off\npiece ", over + 10), std::string::npos) << "pause, then the state";
    EXPECT_NE(run.out.find("\ntimer off\nlabels 1 0 0\n"), std::string::npos);
}

TEST(Replay, MalformedLinesStopTheRunWithExitTwo)
{
    struct Case {
        // A view rather than a C string, because two scripts hold a NUL byte: their sv literals
        // carry the full length, where a plain pointer would end at the NUL.
        std::string_view script;
        const char* error; // start of the one error line
        const char* out;   // the log before it
    };
    // The number cases sit just past a limit: 65536 is one above the largest 16-bit value and
    // 4294967296 one above the largest 32-bit value, while the long one does not fit 64 bits
    // either. A sign is refused with its own message, even a plus. Where a good command comes
    // first, its log line must still be there.
    const Case cases[] = {
        {"tick\n", "kolvain-replay: line 1: tick before create\n", ""},
        {"create 1\ncreate 2\n", "kolvain-replay: line 2: create: ", ""},
        {"create 1\nfly\n", "kolvain-replay: line 2: unknown command 'fly'\n", ""},
        {"create 1\nkey 37\nkey\n", "kolvain-replay: line 3: key: missing argument\n", "key 37 -> 1\n"},
        {"create 1\ntick 3\n", "kolvain-replay: line 2: tick: extra argument '3'\n", ""},
        {"create 1\nkey -37\n", "kolvain-replay: line 2: signed number", ""},
        {"create 1\nkey +37\n", "kolvain-replay: line 2: signed number", ""},
        {"create 1\nkey 65536\n", "kolvain-replay: line 2: number out of range", ""},
        {"create 4294967296\n", "kolvain-replay: line 1: number out of range", ""},
        {"create 99999999999999999999999\n", "kolvain-replay: line 1: number out of range", ""},
        {"create 1\nkey 3x\n", "kolvain-replay: line 2: not a number", ""},
        {"create 1\n\tstate\n", "kolvain-replay: line 2: unknown command '\\x09state'\n", ""},
        {"create 1\npaint\n", "kolvain-replay: line 2: paint: missing argument\n", ""},
        // No file name holds a NUL: the line is refused, not cut short at it.
        {"create 1\npaint out\0evil.ppm\n"sv,
         "kolvain-replay: line 2: a file name cannot hold a NUL byte: 'out\\x00evil.ppm'\n", ""},
        {"create 1\nkey 37\npaint frame.ppm\0\n"sv, "kolvain-replay: line 3: a file name cannot hold a NUL byte: ",
         "key 37 -> 1\n"},
    };
    for (const Case& c : cases) {
        framesAskedFor.clear();
        const Outcome run = Replay(std::string(c.script), NoteFrame);
        // The message after the check is evaluated only when the check fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(framesAskedFor.empty()) << c.script << " painted " << framesAskedFor.front();
        EXPECT_EQ(run.exit, 2) << c.script;
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << c.script << " gave " << run.err;
        // The first newline is also the last character, so the error is one finished line even
        // when the script held control bytes.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_EQ(run.out, c.out) << c.script;
    }
}

TEST(Replay, PaintWritesAPortablePixmapOrFailsWithExitOne)
{
    const std::string path = ::testing::TempDir() + "kolvain-replay-test.ppm";
    Outcome run = Replay("create 3\nstars\npaint " + path + "\n");
    ASSERT_EQ(run.exit, 0) << run.err;
    // Binary mode keeps the pixel bytes as they are; text mode on Windows would translate line
    // ends.
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string header = "P6\n249 371\n255\n";
    ASSERT_EQ(bytes.size(), header.size() + 249u * 371u * 3u);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    // The S piece's cell at row 1, column 4: green inside, at x 85, y 25.
    const std::size_t green = header.size() + (25u * 249u + 85u) * 3u;
    // The header takes 15 bytes and the pixel is number 25 * 249 + 85 = 6310, so its colour starts
    // at byte 15 + 18930 = 18945. The explicit length 3 is needed because the literal begins with
    // a zero byte.
    EXPECT_EQ(bytes.substr(green, 3), std::string("\x00\xFF\x00", 3));
    file.close(); // Windows removes no file that is open
    EXPECT_EQ(std::remove(path.c_str()), 0);

    // A frame that cannot be written ends the run with 1, not the 2 of a malformed script. The
    // state command after it must not run, hence the empty log.
    run = Replay("create 3\npaint /nonexistent-dir/frame.ppm\nstate\n");
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.err.rfind("kolvain-replay: cannot write /nonexistent-dir/frame.ppm", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(Replay, TheProgramReportsAnUnreadableScriptWithExitOne)
{
#ifdef _WIN32
    // The command interpreter takes the path in its own spelling; std::system gives the exit code.
    const std::string binary = std::filesystem::path(KOLVAIN_REPLAY_BINARY).make_preferred().string();
    const std::string command = "\"" + binary + "\" /nonexistent-dir/script 2>NUL";
    EXPECT_EQ(std::system(command.c_str()), 1);
#else
    const std::string command = std::string(KOLVAIN_REPLAY_BINARY) + " /nonexistent-dir/script 2>/dev/null";
    // Here std::system returns a wait status, not the exit code, so it has to be unpacked. A shell
    // that cannot find the program exits with 127, so a 1 does not come from a missing binary.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
#endif
}

// Scripts made of real commands mixed with random bytes: every one must end in a
// clean exit 0 or a single error line with exit 2.
TEST(Replay, RandomScriptsNeverBreakIt)
{
    // Some words end in a blank and none in a newline, so neighbours join into commands with good,
    // bad or surplus arguments.
    static const char* const words[] = {"create ", "start", "pause", "tick", "stars", "key ", "state", "starlog",
                                        "paint f", "37", "38", "39", "40", "4294967295", "-1", " ", "\r", "#"};
    // The standard fixes this engine's output for a given seed, so a failing script comes back on
    // the next run.
    std::mt19937 rng(20261215);
    for (int script = 0; script < 300; ++script) {
        std::string text = rng() % 4 == 0 ? "" : "create " + std::to_string(rng()) + "\n";
        const int pieces = static_cast<int>(rng() % 200);
        for (int i = 0; i < pieces; ++i) {
            // On average a quarter of the pieces are raw bytes, a quarter line ends and half words
            // from the list.
            switch (rng() % 4) {
            case 0: text += static_cast<char>(rng() % 256); break;
            case 1: text += '\n'; break;
            default: text += words[rng() % std::size(words)]; break;
            }
        }
        std::istringstream in(text);
        std::ostringstream out;
        std::ostringstream err;
        // The default writer is replaced, so a generated "paint f" does not go to WriteFrameFile.
        // That also leaves no reason for exit 1, which the branch below treats as a failure.
        const int exit = RunReplay(in, out, err, DiscardFrame);
        const std::string message = err.str();
        if (exit == 0) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(exit, 2) << text;
            EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
        }
    }
}

} // namespace
} // namespace kolvain
