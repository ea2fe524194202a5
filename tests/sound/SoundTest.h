// A scratch working directory with a res folder, as the game runs in, per test; the SDL back end's
// sound, with what its tests may look into.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/Audio.h"
#include "platform/sdl/AudioProbes.h"

namespace kolvain::test {

// Each test runs in its own empty directory holding "res/"; the game's
// relative paths resolve there. The old working directory comes back after.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file in res/ of the scratch directory.
    static std::filesystem::path Res(const std::string& name);
    // Copies a build-made MP3 tone to res/name: "short" (0.4 s), "second"
    // (1 s), "long" (3 s, 440 Hz), "long660" (3 s, 660 Hz).
    static void PutMp3(const std::string& name, const std::string& fixture);
    static void PutShortMp3(const std::string& name) { PutMp3(name, "short"); }
    static void PutBytes(const std::string& name, const std::string& bytes);

    std::filesystem::path dir_;

private:
    std::filesystem::path oldDir_;
};

// A build-made MP3 tone by name ("short", "long", ...). The folder is the
// build's, unless KOLVAIN_SOUND_FIXTURES names a copy (for a run as another user).
std::string Fixture(const std::string& name);

// The text of the error a step raised (as the box would show it), or "(no error)".
std::string ErrorOf(const std::function<void()>& step);

// Polls until `done` holds or `limit` passes; the audio thread runs in real time.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));

} // namespace kolvain::test
