// The replay interpreter: parses each line and drives the game as the window would.
#include "Replay.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/Game.h"
#include "render/Playfield.h"
#include "stars/Stars.h"
#include "canvas/Canvas.h"

namespace kolvain {

namespace {

// The playfield the harness plays in: the paint box at its design size.
constexpr int FieldWidth = 249;
constexpr int FieldHeight = 371;

// Stands in for the window: keeps the timer, interval and labels, and logs every effect.
class LoggingEffects final : public GameEffects {
public:
    explicit LoggingEffects(std::ostream& out) : out_(out) {}

    bool Logging = false;
    bool TimerOn = false;
    std::uint32_t Interval = 1000; // the timer's default until the creation sets it
    char Labels[3][16] = {"0", "0", "0"}; // Label2, Label4, Label6

    std::uint32_t GravityInterval() const override { return Interval; }
    void SetGravityInterval(std::uint32_t ms) override
    {
        Interval = ms;
        if (Logging)
            out_ << "interval " << ms << '\n';
    }
    void DisableGravity() override { SetTimer(false); }
    void SetLabel(ValueLabel label, const char* text) override
    {
        std::snprintf(Labels[static_cast<int>(label)], sizeof Labels[0], "%s", text);
        out_ << "label " << LabelName(label) << ' ' << text << '\n';
    }
    void PlayRowSound() override { out_ << "sound res\\s1.wav\n"; }
    void ShowMessage(const char* text, const char* title) override
    {
        out_ << "message " << text << " | " << title << '\n';
    }

    void SetTimer(bool on)
    {
        TimerOn = on;
        out_ << "timer Timer1 " << (on ? "on" : "off") << '\n';
    }

private:
    static const char* LabelName(ValueLabel label)
    {
        switch (label) {
        case ValueLabel::Level: return "Label2";
        case ValueLabel::Speed: return "Label4";
        case ValueLabel::Score: return "Label6";
        }
        return "?";
    }

    std::ostream& out_;
};

struct ScriptError {
    std::string Reason;
};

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
    constexpr std::size_t MaxShown = 40;
    std::string shown = "'";
    for (std::size_t i = 0; i < word.size() && i < MaxShown; ++i) {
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
        if (value > max)
            throw ScriptError{"number out of range (0 to " + std::to_string(max) + "): " + Quote(word)};
    }
    return value;
}

class Replay {
public:
    Replay(std::ostream& out, FrameWriter writer) : out_(out), writer_(writer), effects_(out), canvas_(frame_) {}

    // Leaves a message in IoError when an output file could not be written.
    void Run(const std::vector<std::string_view>& words);
    std::string IoError;

private:
    void Expect(const std::vector<std::string_view>& words, std::size_t arguments) const
    {
        if (words.size() < arguments + 1)
            throw ScriptError{std::string(words[0]) + ": missing argument"};
        if (words.size() > arguments + 1)
            throw ScriptError{std::string(words[0]) + ": extra argument " + Quote(words[arguments + 1])};
    }
    void PrintState();
    void PrintStars();
    void Paint(const std::string& path);

    std::ostream& out_;
    FrameWriter writer_;
    LoggingEffects effects_;
    bool created_ = false;
    Game game_;
    Random random_; // seeded with 1, as at process start
    TStars stars_{};
    PixelBuffer frame_{FieldWidth, FieldHeight};
    Canvas canvas_; // keeps its pen from one paint to the next
};

void Replay::Run(const std::vector<std::string_view>& words)
{
    const std::string_view command = words[0];
    if (command == "create") {
        Expect(words, 1);
        const auto clock = static_cast<std::uint32_t>(ParseNumber(words[1], UINT32_MAX));
        if (created_)
            throw ScriptError{"create: the game was already created"};
        created_ = true;
        SetUpGame(game_, random_, effects_, clock);
        InitStars(stars_, random_, FieldWidth, FieldHeight);
        effects_.Logging = true;
        return;
    }
    static constexpr std::string_view known[] = {"start", "pause", "tick", "stars", "key", "state", "starlog", "paint"};
    bool isKnown = false;
    for (std::string_view k : known)
        isKnown = isKnown || k == command;
    if (!isKnown)
        throw ScriptError{"unknown command " + Quote(command)};
    if (!created_)
        throw ScriptError{std::string(command) + " before create"};

    if (command == "key") {
        Expect(words, 1);
        const auto key = static_cast<int>(ParseNumber(words[1], 65535));
        out_ << "key " << key << " -> " << (MovePiece(game_, key) ? 1 : 0) << '\n';
    } else if (command == "paint") {
        Expect(words, 1);
        Paint(std::string(words[1]));
    } else {
        Expect(words, 0);
        if (command == "start") {
            effects_.SetTimer(true);
            effects_.SetLabel(ValueLabel::Level, "1");
        } else if (command == "pause") {
            effects_.SetTimer(false);
        } else if (command == "tick") {
            GravityStep(game_, random_, effects_);
        } else if (command == "stars") {
            MoveStars(stars_, random_, FieldWidth, FieldHeight);
        } else if (command == "state") {
            PrintState();
        } else {
            PrintStars();
        }
    }
}

void Replay::PrintState()
{
    out_ << "piece " << game_.PieceKind << ' ' << game_.PieceRotation << ' ' << game_.PieceX << ' ' << game_.PieceY << '\n'
         << "counters " << game_.Level << ' ' << game_.LineCount << ' ' << game_.Score << '\n'
         << "interval " << effects_.Interval << '\n'
         << "timer " << (effects_.TimerOn ? "on" : "off") << '\n'
         << "labels " << effects_.Labels[0] << ' ' << effects_.Labels[1] << ' ' << effects_.Labels[2] << '\n';
    for (const auto& row : game_.Board) {
        char line[BoardCols + 1];
        for (int c = 0; c < BoardCols; ++c) {
            const ColorIndex v = row[static_cast<std::size_t>(c)];
            line[c] = v == 0 ? '.' : static_cast<char>('0' + v);
        }
        line[BoardCols] = '\n';
        out_.write(line, sizeof line);
    }
    out_ << "end\n";
}

void Replay::PrintStars()
{
    char line[160];
    for (int i = 0; i < StarCount; ++i) {
        const TStar& s = stars_[static_cast<std::size_t>(i)];
        std::snprintf(line, sizeof line, "star %d %.9g %.9g %.9g %.9g %.9g\n", i, static_cast<double>(s.X),
                      static_cast<double>(s.Y), static_cast<double>(s.DX), static_cast<double>(s.DY),
                      static_cast<double>(s.Speed));
        out_ << line;
    }
    out_ << "end\n";
}

void Replay::Paint(const std::string& path)
{
    PaintPlayfield(canvas_, FieldWidth, FieldHeight, game_, stars_);

    std::string bytes = "P6\n" + std::to_string(FieldWidth) + ' ' + std::to_string(FieldHeight) + "\n255\n";
    bytes.reserve(bytes.size() + static_cast<std::size_t>(FieldWidth) * FieldHeight * 3);
    for (int y = 0; y < FieldHeight; ++y) {
        for (int x = 0; x < FieldWidth; ++x) {
            const TColor c = FromPixel(frame_.At(x, y));
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>((c >> 8) & 0xFF);
            bytes += static_cast<char>((c >> 16) & 0xFF);
        }
    }
    writer_(path, bytes, IoError);
}

} // namespace

bool WriteFrameFile(const std::string& path, const std::string& bytes, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (file)
        file.close();
    if (!file)
        error = "cannot write " + path + ": " + std::strerror(errno);
    return static_cast<bool>(file);
}

bool DiscardFrame(const std::string&, const std::string&, std::string&)
{
    return true;
}

int RunReplay(std::istream& script, std::ostream& out, std::ostream& err, FrameWriter writer)
{
    Replay replay(out, writer);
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
            err << "kolvain-replay: line " << number << ": " << e.Reason << '\n';
            return ReplayBadScript;
        }
        if (!replay.IoError.empty()) {
            out.flush();
            err << "kolvain-replay: " << replay.IoError << '\n';
            return ReplayIoError;
        }
    }
    if (script.bad()) {
        err << "kolvain-replay: cannot read the script\n";
        return ReplayIoError;
    }
    out.flush();
    if (!out) {
        err << "kolvain-replay: cannot write the log\n";
        return ReplayIoError;
    }
    return ReplayOk;
}

} // namespace kolvain
