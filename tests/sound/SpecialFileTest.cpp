// Special, unreadable and broken files under the names the game plays: a clear reason, and never a hang.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "SoundTest.h"
#include "ToneWav.h"
#include "sound/Music.h"

namespace kolvain::test {
namespace {

namespace fs = std::filesystem;

std::string ResFile(const std::string& name)
{
    return (fs::current_path() / "res" / name).string();
}

// Sets up res/<name> (or res itself) as one kind of bad file.
using MakeBadFile = void (*)(const std::string& name);

struct BadFile {
    const char* what;
    MakeBadFile make;
    const char* musicReason; // what the box says after the file's name
    bool needsNonRoot = false; // root reads whatever the mode bits say
};

void Fifo(const std::string& name)
{
    ASSERT_EQ(::mkfifo(ResFile(name).c_str(), 0644), 0);
}

void Directory(const std::string& name)
{
    fs::create_directory(ResFile(name));
}

void SymlinkLoop(const std::string& name)
{
    fs::create_symlink(name, ResFile(name)); // points at itself
}

void ResIsAFile(const std::string&)
{
    fs::remove(fs::current_path() / "res");
    std::ofstream(fs::current_path() / "res") << "not a folder";
}

void Unreadable(const std::string& name)
{
    fs::copy_file(Fixture("short"), ResFile(name));
    fs::permissions(ResFile(name), fs::perms::none);
}

void UnreadableFolder(const std::string& name)
{
    fs::copy_file(Fixture("short"), ResFile(name));
    fs::permissions(fs::current_path() / "res", fs::perms::none);
}

void Empty(const std::string& name)
{
    std::ofstream(ResFile(name));
}

void Garbage(const std::string& name)
{
    std::ofstream(ResFile(name), std::ios::binary) << std::string(4000, '\x5a') << "not audio at all";
}

// An ID3 tag and nothing after it: the decoder has no frame to tell a format from.
void TagOnly(const std::string& name)
{
    std::ofstream(ResFile(name), std::ios::binary)
        << std::string("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) << std::string(10, '\0');
}

// 200 MB, holes only: nothing is read beyond what it takes to refuse it.
void Huge(const std::string& name)
{
    std::ofstream(ResFile(name));
    fs::resize_file(ResFile(name), 200u * 1024 * 1024);
}

const BadFile BadFiles[] = {
    {"missing", [](const std::string&) {}, "file not found"},
    {"fifo", Fifo, "not a regular file"},
    {"directory", Directory, "not a regular file"},
    {"symlinkLoop", SymlinkLoop, "too many levels of symbolic links"},
    {"resIsAFile", ResIsAFile, "not a directory"},
    {"unreadable", Unreadable, "permission denied", true},
    {"unreadableFolder", UnreadableFolder, "permission denied", true},
    {"empty", Empty, "not a playable MP3 file"},
    {"garbage", Garbage, "not a playable MP3 file"},
    {"tagOnly", TagOnly, "not a playable MP3 file"},
    {"huge", Huge, "not a playable MP3 file"},
};

// Runs `call` on a thread of its own and waits a generous while: a call that
// has not returned by then hangs (a FIFO blocking in open()). Not a timing.
bool ReturnsPromptly(std::function<void()> call)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    std::thread([call = std::move(call), done] {
        call();
        done->set_value();
    }).detach();
    return returned.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

class SpecialFileTest : public SoundTest, public ::testing::WithParamInterface<BadFile> {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        if (GetParam().needsNonRoot && ::geteuid() == 0)
            GTEST_SKIP() << "root reads a file whatever its mode; the not-a-directory case covers a failing path for root";
        // The device comes up on this thread, as in the game: the calls
        // under test then run on a helper thread of their own.
        TMediaPlayer warmUp;
        warmUp.FileName = Fixture("short");
        warmUp.Open();
    }

    void TearDown() override
    {
        if (fs::exists(fs::current_path() / "res"))
            fs::permissions(fs::current_path() / "res", fs::perms::owner_all);
        // Lets a reader stuck on a FIFO go, should one be.
        for (const char* name : {"intro.mp3", "muzik1.mp3", "s1.wav"}) {
            const int writer = ::open(ResFile(name).c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        SoundTest::TearDown();
    }

    // The box's text for a step, run under the hang check.
    static std::string MessageOf(std::function<void()> step)
    {
        auto message = std::make_shared<std::string>("(no error)");
        EXPECT_TRUE(ReturnsPromptly([step = std::move(step), message] { *message = ErrorOf(step); })) << "it hangs";
        return *message;
    }
};

TEST_P(SpecialFileTest, TheIntroSaysWhatIsWrongWithItsFile)
{
    GetParam().make("intro.mp3");
    TMediaPlayer player;
    EXPECT_EQ(MessageOf([&] { StartIntro(player); }),
              std::string("Cannot open \"res/intro.mp3\": ") + GetParam().musicReason);
    EXPECT_FALSE(player.IsOpen());
}

TEST_P(SpecialFileTest, StartSaysWhatIsWrongWithTheLevelTrack)
{
    const std::string good = (dir_ / "intro.mp3").string();
    fs::copy_file(Fixture("long"), good);
    GetParam().make("muzik1.mp3");
    TMediaPlayer player;
    player.FileName = good; // outside res/, which some cases take away
    player.Open();
    player.Play();
    EXPECT_EQ(MessageOf([&] { StartLevelMusic(player, "1"); }),
              std::string("Cannot open \"./res/muzik1.mp3\": ") + GetParam().musicReason);
    EXPECT_FALSE(player.IsOpen());
}

TEST_P(SpecialFileTest, ARemovedRowPlaysTheBuiltInSoundAndTheFileIsRefused)
{
    GetParam().make("s1.wav");
    EXPECT_TRUE(ReturnsPromptly(PlayRowSound)) << "a removed row waits for the file";
    ASSERT_TRUE(WaitFor([] { return platform::SoundFileState(RowSound) != platform::EffectState::Loading; }));
    EXPECT_EQ(platform::SoundFileState(RowSound), platform::EffectState::Failed); // and so the loader is not stuck either
    PlayRowSound();
    EXPECT_TRUE(platform::SoundFilePlaying()) << "the built-in sound";
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialFileTest, ::testing::ValuesIn(BadFiles),
                         [](const auto& param) { return std::string(param.param.what); });

using RowSoundFileTest = SoundTest;

// The row sound is short by nature: a valid WAV longer than an effect is refused, by size or by length.
TEST_F(RowSoundFileTest, AWaveTooLongForAnEffectIsRefused)
{
    for (double seconds : {30.0, 6.0}) { // 2.6 MB; 0.5 MB but six seconds
        platform::CloseAudio();
        WriteToneWav(Res("s1.wav").string(), seconds);
        platform::PreloadSoundFile(RowSound);
        ASSERT_TRUE(WaitFor([] { return platform::SoundFileState(RowSound) != platform::EffectState::Loading; }));
        EXPECT_EQ(platform::SoundFileState(RowSound), platform::EffectState::Failed) << seconds << " s";
    }
}

TEST_F(RowSoundFileTest, AMissingFileIsTriedAgainOnlyAfterAWhile)
{
    PlayRowSound();
    ASSERT_TRUE(WaitFor([] { return platform::SoundFileState(RowSound) == platform::EffectState::Failed; }));
    WriteToneWav(Res("s1.wav").string(), 0.3);
    PlayRowSound(); // too soon: the beep, and no new read
    EXPECT_EQ(platform::SoundFileState(RowSound), platform::EffectState::Failed);
    std::this_thread::sleep_for(std::chrono::milliseconds(5100));
    PlayRowSound();
    EXPECT_TRUE(WaitFor([] { return platform::SoundFileState(RowSound) == platform::EffectState::Loaded; }));
}

using QuietDecoderTest = SoundTest;

// The decoder's notes about broken frames never reach the terminal.
TEST_F(QuietDecoderTest, ABrokenTrackPlaysToItsEndWithoutATextOnTheTerminal)
{
    PutMp3("intro.mp3", "second");
    {
        std::fstream f(Res("intro.mp3"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(3000);
        f << std::string(3000, '\xff'); // sync words everywhere, headers nowhere valid
    }
    std::fflush(stderr);
    const int saved = ::dup(2);
    const std::string caught = (dir_ / "stderr.txt").string();
    const int sink = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(sink, 2);
    {
        TMediaPlayer player;
        StartIntro(player);
        EXPECT_TRUE(WaitFor([&] { return player.Mode() == TMPModes::mpStopped; }));
    }
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(sink);
    EXPECT_EQ(fs::file_size(caught), 0u);
}

} // namespace
} // namespace kolvain::test
