// Music and the row sound through a PulseAudio server of the test's own, restarted under the game.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTest.h"
#include "sound/Music.h"
#include "platform/Display.h"

extern char** environ;

// Under LeakSanitizer: libpulse keeps a few small blocks of each connection
// its server dropped, which this test does on purpose, and SDL3 (beneath
// SDL2's API) a few of the device it lost with it; none are the game's.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\nleak:libSDL3.so\n";
}

namespace kolvain::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The gravity interval a game starts with.
constexpr auto Gravity = 600ms;

// A private PulseAudio daemon with one null sink, reached over its own socket.
// It reads no system or user configuration and needs no sound card, session or
// D-Bus; the game finds it through PULSE_SERVER.
class SoundServer {
public:
    SoundServer()
        : dir_(std::filesystem::temp_directory_path() / ("kolvain-pulse-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "home");
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
        ::setenv("PULSE_SERVER", Address().c_str(), 1);
        ::setenv("PULSE_COOKIE", (dir_ / "cookie").c_str(), 1); // none of the user's files, read or made
    }
    ~SoundServer()
    {
        Stop();
        std::filesystem::remove_all(dir_);
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    std::string Address() const { return "unix:" + (dir_ / "native").string(); }

    // Starts the daemon and waits until it answers. "" when it does, else why not.
    std::string Start()
    {
        std::vector<std::string> env = {"HOME=" + (dir_ / "home").string(), "XDG_RUNTIME_DIR=" + dir_.string(),
                                        "XDG_CONFIG_HOME=" + (dir_ / "home").string(),
                                        "PULSE_RUNTIME_PATH=" + (dir_ / "runtime").string(),
                                        "PULSE_STATE_PATH=" + (dir_ / "state").string()};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string var = *e;
            if (var.rfind("PATH=", 0) == 0 || var.rfind("LANG=", 0) == 0)
                env.push_back(var);
        }
        const std::vector<std::string> args = {
            "pulseaudio", "-n", "--daemonize=no", "--system=no", "--use-pid-file=no", "--exit-idle-time=-1",
            "--disallow-exit", "--log-target=file:" + (dir_ / "log").string(), "--load=module-null-sink",
            "--load=module-native-protocol-unix socket=" + (dir_ / "native").string() + " auth-anonymous=1"};
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        if (const int error = ::posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()); error != 0) {
            pid_ = -1;
            return std::string("pulseaudio cannot be run: ") + std::strerror(error);
        }
        const auto end = Clock::now() + 10s;
        while (Clock::now() < end) {
            if (Pactl("info") >= 0)
                return {};
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return "pulseaudio ended at start-up; its log is " + (dir_ / "log").string();
            }
            std::this_thread::sleep_for(50ms);
        }
        Stop();
        return "pulseaudio did not answer within 10 s";
    }

    void Stop()
    {
        if (pid_ < 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // The streams playing into the server now, or -1 when it does not answer.
    int Streams() const { return Pactl("list short sink-inputs"); }

private:
    // Lines `pactl <command>` printed, or -1 when it failed.
    int Pactl(const std::string& command) const
    {
        const std::string line = "PULSE_SERVER='" + Address() + "' pactl " + command + " 2>/dev/null";
        FILE* out = ::popen(line.c_str(), "r");
        if (out == nullptr)
            return -1;
        int lines = 0;
        for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out))
            lines += c == '\n' ? 1 : 0;
        const int status = ::pclose(out);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? lines : -1;
    }

    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

class SoundServerTest : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        server_ = std::make_unique<SoundServer>();
        if (const std::string why = server_->Start(); !why.empty())
            GTEST_SKIP() << "no PulseAudio server of our own: " << why;
    }
    void TearDown() override
    {
        SoundTest::TearDown(); // closes the game's sound before its server goes
        server_.reset();
    }

    // The server goes and a new one comes up, while the game's message loop runs on.
    void RestartServer()
    {
        server_->Stop();
        const std::string why = server_->Start();
        ASSERT_EQ(why, "");
        // The keeper may be back on it already: it needs no loop turn under SDL2.
        ASSERT_LE(server_->Streams(), 1);
        LoopTurn();
    }

    // What the game's message loop does between two timers: it takes the
    // events that came (SDL3 tells of a lost sound device only this way).
    static void LoopTurn()
    {
        platform::Event event;
        while (platform::WaitEvent(event, 0)) {
        }
    }

    // Gravity ticks, each ending with the music check, until the server has a
    // stream again; how long that took from the first tick on, or nothing.
    std::optional<Clock::duration> TicksUntilAStream(TMediaPlayer& player, Clock::duration limit)
    {
        const auto first = Clock::now();
        auto tick = first;
        while (Clock::now() - first <= limit) {
            LoopTurn();
            if (Clock::now() >= tick) {
                MusicCheck(player, "1");
                tick += Gravity;
            }
            if (server_->Streams() > 0)
                return Clock::now() - first;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    std::unique_ptr<SoundServer> server_;
};

TEST_F(SoundServerTest, MusicComesBackWithinTwoGravityIntervalsAfterARestart)
{
    PutMp3("intro.mp3", "long");
    PutMp3("muzik1.mp3", "long");
    TMediaPlayer player;
    StartIntro(player);
    StartLevelMusic(player, "1");
    ASSERT_TRUE(WaitFor([&] { return server_->Streams() == 1; })) << "the music plays on the server";

    RestartServer();
    const auto back = TicksUntilAStream(player, 2 * Gravity);
    ASSERT_TRUE(back.has_value()) << "no stream after two gravity intervals";
    RecordProperty("stream_back_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*back).count()));
    EXPECT_EQ(player.FileName, ".\\res\\muzik1.mp3");
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    // Stays: the track plays on the new stream, and the old device is not reopened each tick.
    std::this_thread::sleep_for(Gravity);
    MusicCheck(player, "1");
    EXPECT_EQ(server_->Streams(), 1);
}

struct Button {
    const char* name;
    void (*click)(TMediaPlayer&);
};

void PrintTo(const Button& button, std::ostream* out)
{
    *out << button.name;
}

class ButtonAfterRestartTest : public SoundServerTest, public ::testing::WithParamInterface<Button> {};

TEST_P(ButtonAfterRestartTest, OpensItsTrackOnTheNewServer)
{
    PutMp3("intro.mp3", "long");
    PutMp3("muzik1.mp3", "long");
    TMediaPlayer player;
    StartIntro(player);
    StartLevelMusic(player, "1");
    ASSERT_TRUE(WaitFor([&] { return server_->Streams() == 1; }));

    RestartServer();
    GetParam().click(player);
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    EXPECT_TRUE(WaitFor([&] { return server_->Streams() == 1; }, Gravity)) << player.FileName;
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonAfterRestartTest,
                         ::testing::Values(Button{"Start", [](TMediaPlayer& p) { StartLevelMusic(p, "1"); }},
                                           Button{"Pause", [](TMediaPlayer& p) { ReturnToIntro(p); }}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SoundServerTest, AfterARestartTheIntroPlaysOnAndTheRowSoundIsHeardAgain)
{
    PutMp3("intro.mp3", "long");
    TMediaPlayer player;
    StartIntro(player);
    ASSERT_TRUE(WaitFor([&] { return server_->Streams() == 1; }));

    RestartServer();
    EXPECT_TRUE(WaitFor([&] {
        LoopTurn();
        return server_->Streams() == 1;
    })) << "no gravity tick: the paused game's intro comes back by itself";
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    PlayRowSound();
    EXPECT_TRUE(platform::SoundFilePlaying());
}

// The server away for a while under a running game, then back.
class OutageTest : public SoundServerTest {
protected:
    // The game's loop for `length`: loop turns, and a gravity tick with its music check every interval.
    void Play(TMediaPlayer& player, Clock::duration length)
    {
        const auto end = Clock::now() + length;
        auto tick = Clock::now();
        while (Clock::now() < end) {
            LoopTurn();
            if (Clock::now() >= tick) {
                MusicCheck(player, "1");
                tick += Gravity;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    // How long after the server's return its stream was back, played as the game would.
    std::optional<Clock::duration> ServerBack(TMediaPlayer& player)
    {
        const std::string why = server_->Start();
        EXPECT_EQ(why, "");
        const auto back = Clock::now();
        const auto end = back + 3s;
        auto tick = back;
        while (Clock::now() < end) {
            LoopTurn();
            if (Clock::now() >= tick) {
                MusicCheck(player, "1");
                tick += Gravity;
            }
            if (server_->Streams() > 0)
                return Clock::now() - back;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
};

TEST_F(OutageTest, ThePlayingTrackHoldsItsPlaceAndGoesOnWhenTheServerIsBack)
{
    PutMp3("intro.mp3", "long");
    PutMp3("muzik1.mp3", "long");
    TMediaPlayer player;
    StartIntro(player);
    StartLevelMusic(player, "1");
    ASSERT_TRUE(WaitFor([&] { return server_->Streams() == 1; }));
    std::this_thread::sleep_for(500ms);

    server_->Stop();
    const int triesBefore = platform::SoundDeviceTries();
    // Longer than the 2.5 s the track had left: had its place run on, it would have ended.
    Play(player, 3500ms);
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    EXPECT_EQ(player.FileName, ".\\res\\muzik1.mp3");
    PlayRowSound();
    EXPECT_FALSE(platform::SoundFilePlaying()) << "a row sound with no device is dropped";
    const int tries = platform::SoundDeviceTries() - triesBefore;
    RecordProperty("tries_in_3500_ms", tries);
    EXPECT_GE(tries, 2) << "the keeper tries about once a second";
    EXPECT_LE(tries, 6) << "and does not spin";

    const auto back = ServerBack(player);
    ASSERT_TRUE(back.has_value()) << "no stream within 3 s of the server's return";
    EXPECT_LT(*back, 2s);
    RecordProperty("stream_back_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*back).count()));
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    EXPECT_EQ(player.FileName, ".\\res\\muzik1.mp3") << "the same track, not opened anew";
    PlayRowSound();
    EXPECT_TRUE(platform::SoundFilePlaying()) << "row sounds are heard again";
    // What was left of the track plays out, on the one stream.
    Play(player, 1s);
    EXPECT_EQ(server_->Streams(), 1);
}

struct OutageOpen {
    const char* what;
    const char* content; // of res/muzik1.mp3: a fixture's name, "" for none, else bytes
    const char* error;
};

void PrintTo(const OutageOpen& open, std::ostream* out)
{
    *out << open.what;
}

class OpenDuringOutageTest : public OutageTest, public ::testing::WithParamInterface<OutageOpen> {};

TEST_P(OpenDuringOutageTest, StartSucceedsForAGoodFileAndFailsForABadOneWithItsOwnReason)
{
    PutMp3("intro.mp3", "long");
    const std::string content = GetParam().content;
    if (content == "long")
        PutMp3("muzik1.mp3", "long");
    else if (!content.empty())
        PutBytes("muzik1.mp3", content);
    TMediaPlayer player;
    StartIntro(player);
    ASSERT_TRUE(WaitFor([&] { return server_->Streams() == 1; }));

    server_->Stop();
    Play(player, 1500ms);
    const std::string error = ErrorOf([&] { StartLevelMusic(player, "1"); });
    if (*GetParam().error == '\0') {
        EXPECT_EQ(error, "(no error)");
        EXPECT_EQ(player.Mode(), TMPModes::mpPlaying) << "it waits for the device";
        Play(player, 1s);
        const auto back = ServerBack(player);
        ASSERT_TRUE(back.has_value()) << "the level's track did not play once the server was back";
        EXPECT_LT(*back, 2s);
        EXPECT_EQ(player.FileName, ".\\res\\muzik1.mp3");
    } else {
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
        EXPECT_FALSE(player.IsOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OpenDuringOutageTest,
                         ::testing::Values(OutageOpen{"good", "long", ""},
                                           OutageOpen{"missing", "", "file not found"},
                                           OutageOpen{"broken", "no MP3 in here, not a frame", "not a playable MP3 file"}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(SoundServerTest, WithTheServerDownTheOpenFailsAndOnceItIsUpTheNextOpenPlays)
{
    PutMp3("intro.mp3", "long");
    server_->Stop();
    TMediaPlayer player;
    const std::string message = ErrorOf([&] { StartIntro(player); });
    EXPECT_NE(message.find("no sound device"), std::string::npos) << message;
    EXPECT_FALSE(player.IsOpen());
    MusicCheck(player, "1"); // nothing open: no mode, no open
    EXPECT_NO_THROW(PlayRowSound());
    EXPECT_FALSE(platform::SoundFilePlaying());

    ASSERT_EQ(server_->Start(), "");
    EXPECT_FALSE(platform::SoundFilePlaying());
    player.Open();
    player.Play();
    EXPECT_EQ(player.Mode(), TMPModes::mpPlaying);
    EXPECT_TRUE(WaitFor([&] { return server_->Streams() == 1; }));
}

} // namespace
} // namespace kolvain::test
