// The replay interpreter: parses each line and drives the game as the window would.
#include "Replay.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "EffectLog.h"
#include "game/Game.h"
#include "render/Playfield.h"
#include "stars/Stars.h"
#include "canvas/Canvas.h"
#include "canvas/Draw.h"

namespace kolvain {

namespace {

// The window's stand-in: the effects go to the log once the game is created. The
// harness has no music, so the music effects print nothing.
class LoggingEffects final : public EffectLog {
public:
    explicit LoggingEffects(std::ostream& out) : EffectLog(1000, false), out_(out) {} // the timer's defaults

    // Stays false until Create has finished, so effects raised while the game is being set up
    // print nothing.
    bool Logging = false;

    void PlayLevelMusic() override {}
    void PlayIntroMusic() override {}

private:
    void Write(std::string_view line) override
    {
        if (Logging)
            out_ << line << '\n';
    }

    std::ostream& out_;
};

// Carries a complaint about the script up to RunReplay, which adds the line number and ends the
// run.
struct ScriptError {
    std::string Reason;
};

// Splits at spaces alone, so a tab stays inside its word, and runs of spaces give no empty words:
// "key  37" becomes "key" and "37". The views point into the caller's line and die when that
// buffer changes.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Shows a word from the script in an error line without letting it break the line.
std::string Quote(std::string_view word)
{
    // Counts bytes of the word, not characters shown: 40 unprintable bytes come out as 160
    // characters.
    constexpr std::size_t MaxShown = 40;
    std::string shown = "'";
    for (std::size_t i = 0; i < word.size() && i < MaxShown; ++i) {
        // Without the unsigned cast, a byte above 0x7F could be negative and print sign-extended;
        // with it, 0xE9 shows as \xE9.
        const auto c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    if (word.size() > MaxShown)
        shown += "...";
    return shown + "'";
}

// Takes plain decimal digits, leading zeros included, and throws ScriptError for anything else or
// for a value above max.
std::uint64_t ParseNumber(std::string_view word, std::uint64_t max)
{
    if (word.empty())
        throw ScriptError{"missing number"};
    if (word[0] == '+' || word[0] == '-')
        throw ScriptError{"signed number " + Quote(word)};
    std::uint64_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            throw ScriptError{"not a number: " + Quote(word)};
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit also prevents wraparound: with max at most UINT32_MAX, as in
        // the command table, value is below 2^32 before the next multiplication, far from the
        // 64-bit limit. With max 65535, "65536" passes at 6553 and throws at the last digit.
        if (value > max)
            throw ScriptError{"number out of range (0 to " + std::to_string(max) + "): " + Quote(word)};
    }
    return value;
}

std::string_view ParseFileName(std::string_view word)
{
    // Any byte goes in a file name but NUL, which would end it early.
    if (word.find('\0') != std::string_view::npos)
        throw ScriptError{"a file name cannot hold a NUL byte: " + Quote(word)};
    return word;
}

// Declared early because Command holds a pointer to a member function of Replay, while Replay in
// turn holds the table of Commands.
class Replay;

// What a command takes after its name, already checked.
struct Argument {
    // Run fills at most one of these two fields, as the command's Arg says; the other keeps its
    // default.
    std::uint64_t Number = 0;
    // A view into the script line, valid during the command and not to be kept after it.
    std::string_view Text;
};

// One line of the script language: its name, what its one argument may be (or
// none), and what it does.
struct Command {
    enum class Takes { Nothing, Number, FileName };
    std::string_view Name;
    Takes Arg;
    std::uint64_t Max; // the largest number a Number argument may be
    void (Replay::*Action)(const Argument&);
};

class Replay {
public:
    Replay(std::ostream& out, FrameWriter writer, const ReplayField& field)
        : out_(out), writer_(writer), field_(field), effects_(out), frame_(field.Width, field.Height), canvas_(frame_)
    {
    }

    // Leaves a message in IoError when an output file could not be written.
    void Run(const std::vector<std::string_view>& words);
    std::string IoError;

private:
    void Create(const Argument& clock);
    void Start(const Argument&) { StartGame(effects_); }
    void Pause(const Argument&) { PauseGame(effects_); }
    void Tick(const Argument&) { GravityStep(game_, random_, effects_); }
    void Stars(const Argument&) { MoveStars(stars_, random_, field_.Width, field_.Height); }
    void Key(const Argument& key);
    void PrintState(const Argument&);
    void PrintStars(const Argument&);
    void Paint(const Argument& file);

    // Run looks names up here, so a new command needs a row and a matching method. Max is read for
    // Number rows alone.
    static constexpr Command Commands[] = {
        {"create", Command::Takes::Number, UINT32_MAX, &Replay::Create},
        {"start", Command::Takes::Nothing, 0, &Replay::Start},
        {"pause", Command::Takes::Nothing, 0, &Replay::Pause},
        {"tick", Command::Takes::Nothing, 0, &Replay::Tick},
        {"stars", Command::Takes::Nothing, 0, &Replay::Stars},
        {"key", Command::Takes::Number, 65535, &Replay::Key},
        {"state", Command::Takes::Nothing, 0, &Replay::PrintState},
        {"starlog", Command::Takes::Nothing, 0, &Replay::PrintStars},
        {"paint", Command::Takes::FileName, 0, &Replay::Paint},
    };

    std::ostream& out_;
    FrameWriter writer_;
    ReplayField field_;
    LoggingEffects effects_;
    bool created_ = false;
    Game game_;
    Random random_; // seeded with 1, as at process start
    TStars stars_{};
    PixelBuffer frame_;
    Canvas canvas_; // keeps its pen from one paint to the next
    PixelBuffer shown_; // the frame enlarged, when the field shows larger than it is painted
};

void Replay::Run(const std::vector<std::string_view>& words)
{
    // Needs at least one word; RunReplay skips blank lines before calling.
    const std::string_view name = words[0];
    const Command* command = nullptr;
    for (const Command& c : Commands) {
        if (c.Name == name) {
            command = &c;
            break;
        }
    }
    if (command == nullptr)
        throw ScriptError{"unknown command " + Quote(name)};
    // Only create may come first; a second create is refused by create itself.
    if (!created_ && command->Action != &Replay::Create)
        throw ScriptError{std::string(name) + " before create"};

    // The counts below include the name itself: "key 37" has two words for one argument, and in
    // "key 37 38" the word at index 2 is the first surplus one.
    const std::size_t arguments = command->Arg == Command::Takes::Nothing ? 0 : 1;
    if (words.size() < arguments + 1)
        throw ScriptError{std::string(name) + ": missing argument"};
    if (words.size() > arguments + 1)
        throw ScriptError{std::string(name) + ": extra argument " + Quote(words[arguments + 1])};
    Argument argument;
    if (command->Arg == Command::Takes::Number)
        argument.Number = ParseNumber(words[1], command->Max);
    else if (command->Arg == Command::Takes::FileName)
        argument.Text = ParseFileName(words[1]);
    (this->*command->Action)(argument);
}

void Replay::Create(const Argument& clock)
{
    if (created_)
        throw ScriptError{"create: the game was already created"};
    created_ = true;
    SetUpGame(game_, random_, effects_, static_cast<std::uint32_t>(clock.Number));
    InitStars(stars_, random_, field_.Width, field_.Height);
    effects_.Logging = true;
}

void Replay::Key(const Argument& key)
{
    const auto code = static_cast<int>(key.Number);
    // MovePiece changes the game here, while the line is being printed; its result is logged as 1
    // or 0.
    out_ << "key " << code << " -> " << (MovePiece(game_, code) ? 1 : 0) << '\n';
}

void Replay::PrintState(const Argument&)
{
    out_ << "piece " << game_.PieceKind << ' ' << game_.PieceRotation << ' ' << game_.PieceX << ' ' << game_.PieceY << '\n'
         << "counters " << game_.Level << ' ' << game_.LineCount << ' ' << game_.Score << '\n'
         << "interval " << effects_.Interval << '\n'
         << "timer " << (effects_.GravityOn ? "on" : "off") << '\n'
         << "labels " << effects_.Labels[0] << ' ' << effects_.Labels[1] << ' ' << effects_.Labels[2] << '\n';
    for (const auto& row : game_.Board) {
        // One board row plus its newline, with no terminating NUL, which is why it goes out
        // through write with an explicit size.
        char line[BoardCols + 1];
        for (int c = 0; c < BoardCols; ++c) {
            const ColorIndex v = row[static_cast<std::size_t>(c)];
            // An empty cell prints as a dot and a colour as its digit, so 3 gives '3'; one
            // character per cell holds the columns in line.
            line[c] = v == 0 ? '.' : static_cast<char>('0' + v);
        }
        line[BoardCols] = '\n';
        out_.write(line, sizeof line);
    }
    out_ << "end\n";
}

void Replay::PrintStars(const Argument&)
{
    char line[160];
    for (int i = 0; i < StarCount; ++i) {
        const TStar& s = stars_[static_cast<std::size_t>(i)];
        // Nine significant digits are enough to restore a single-precision value exactly. Each
        // number takes at most 16 characters, so the whole line fits in the 160 bytes.
        std::snprintf(line, sizeof line, "star %d %.9g %.9g %.9g %.9g %.9g\n", i, static_cast<double>(s.X),
                      static_cast<double>(s.Y), static_cast<double>(s.DX), static_cast<double>(s.DY),
                      static_cast<double>(s.Speed));
        out_ << line;
    }
    out_ << "end\n";
}

void Replay::Paint(const Argument& file)
{
    PaintPlayfield(canvas_, field_.Width, field_.Height, game_, stars_);
    const PixelBuffer* frame = &frame_;
    if (field_.ShownWidth != field_.Width || field_.ShownHeight != field_.Height) {
        // Enlarged by the paint box's own copy, as the window shows it.
        if (shown_.Width() != field_.ShownWidth || shown_.Height() != field_.ShownHeight)
            shown_.Resize(field_.ShownWidth, field_.ShownHeight);
        const TRect all{0, 0, field_.ShownWidth, field_.ShownHeight};
        BlitEnlarged(shown_, all, frame_, all);
        frame = &shown_;
    }

    const int width = frame->Width();
    const int height = frame->Height();
    std::string bytes = "P6\n" + std::to_string(width) + ' ' + std::to_string(height) + "\n255\n";
    bytes.reserve(bytes.size() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TColor c = FromPixel(frame->At(x, y));
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>((c >> 8) & 0xFF);
            bytes += static_cast<char>((c >> 16) & 0xFF);
        }
    }
    writer_(std::string(file.Text), bytes, IoError);
}

} // namespace

bool WriteFrameFile(const std::string& path, const std::string& bytes, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails this late still shows in the
    // stream state tested next.
    if (file)
        file.close();
    if (!file)
        error = "cannot write " + path + ": " + std::strerror(errno);
    return static_cast<bool>(file);
}

// Leaves error empty, so the script carries on; the frame has still been painted and encoded by
// then.
bool DiscardFrame(const std::string&, const std::string&, std::string&)
{
    return true;
}

ReplayField DesignField()
{
    return {PlayfieldDesignWidth, PlayfieldDesignHeight, PlayfieldDesignWidth, PlayfieldDesignHeight, "kolvain-replay"};
}

int RunReplay(std::istream& script, std::ostream& out, std::ostream& err, FrameWriter writer)
{
    return RunReplay(script, out, err, writer, DesignField());
}

int RunReplay(std::istream& script, std::ostream& out, std::ostream& err, FrameWriter writer, const ReplayField& field)
{
    Replay replay(out, writer, field);
    std::string line;
    std::uint64_t number = 0;
    while (std::getline(script, line)) {
        ++number;
        std::string_view text(line);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (!text.empty() && text[0] == '#')
            continue;
        const std::vector<std::string_view> words = SplitWords(text);
        if (words.empty())
            continue;
        try {
            replay.Run(words);
        } catch (const ScriptError& e) {
            out.flush();
            err << field.Program << ": line " << number << ": " << e.Reason << '\n';
            return ReplayBadScript;
        }
        if (!replay.IoError.empty()) {
            out.flush();
            err << field.Program << ": " << replay.IoError << '\n';
            return ReplayIoError;
        }
    }
    if (script.bad()) {
        err << field.Program << ": cannot read the script\n";
        return ReplayIoError;
    }
    out.flush();
    if (!out) {
        err << field.Program << ": cannot write the log\n";
        return ReplayIoError;
    }
    return ReplayOk;
}

} // namespace kolvain
