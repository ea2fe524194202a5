// The scratch directory each sound test plays in.
#include "SoundTest.h"

#include <cstdlib>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "base/Exception.h"
#include "toolkit/MediaPlayer.h"

namespace kolvain::test {

// Gives each test a private directory and makes it the process's working directory, so relative
// "res/..." paths resolve inside it. The res/ helpers build on the current directory, so they need
// SetUp to have run.
void SoundTest::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised tests carry '/' in their names.
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        c = c == '/' ? '_' : c;
    // The pid keeps concurrent processes apart, the test name the tests within one process.
    dir_ = std::filesystem::temp_directory_path() / ("kolvain-sound-" + std::to_string(::getpid()) + "-" + name);
    // A reused pid could bring back an old directory, whose files would leak into this test.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "res");
    oldDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
}

void SoundTest::TearDown()
{
    platform::CloseAudio();
    // Leave before deleting: current_path() throws once the working directory is gone.
    std::filesystem::current_path(oldDir_);
    std::filesystem::remove_all(dir_);
}

std::filesystem::path SoundTest::Res(const std::string& name)
{
    return std::filesystem::current_path() / "res" / name;
}

void SoundTest::PutMp3(const std::string& name, const std::string& fixture)
{
    std::filesystem::copy_file(Fixture(fixture), Res(name),
                               std::filesystem::copy_options::overwrite_existing);
}

std::string Fixture(const std::string& name)
{
    const char* copy = std::getenv("KOLVAIN_SOUND_FIXTURES");
    // A variable that is set but empty counts as unset.
    return std::string(copy != nullptr && *copy != '\0' ? copy : KOLVAIN_SOUND_FIXTURES) + "/" + name + ".mp3";
}

void SoundTest::PutBytes(const std::string& name, const std::string& bytes)
{
    std::ofstream(Res(name), std::ios::binary) << bytes;
}

std::string ErrorOf(const std::function<void()>& step)
{
    // Other exception types pass through to the caller.
    try {
        step();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no error)";
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // zero limit. With 25 ms, checks fall near 0, 10, 20 and 30 ms, the last before giving up.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace kolvain::test
