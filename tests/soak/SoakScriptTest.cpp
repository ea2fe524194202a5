// soak-script prints the game its arguments ask for, noise and steering included.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ScriptedGame.h"

namespace kolvain::testing {
namespace {

std::string SoakScriptOutput(const std::string& arguments)
{
    const std::string command = std::string(KOLVAIN_SOAK_SCRIPT) + " " + arguments;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "cannot run " + command;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = pclose(pipe);
    return status == 0 ? out : "exit status " + std::to_string(status) + " from " + command;
}

TEST(SoakScript, EveryArgumentReachesTheGame)
{
    struct Case {
        const char* arguments;
        std::uint32_t seed;
        std::size_t commands;
        double noise;
        int steeredRows;
    };
    // The two argument lists scripts/soak uses, and the shorter forms.
    const Case cases[] = {
        {"3 3000", 3, 3000, 0.02, 1 << 30},
        {"3 3000 0.3", 3, 3000, 0.3, 1 << 30},
        {"4 3000 0.3 2", 4, 3000, 0.3, 2},
        {"4 3000 0.05 150", 4, 3000, 0.05, 150},
    };
    for (const Case& c : cases) {
        const std::string expected = ScriptedGame(c.seed, c.commands, c.noise, c.seed, c.steeredRows);
        EXPECT_TRUE(SoakScriptOutput(c.arguments) == expected) << "soak-script " << c.arguments;
    }
    // Different noise makes a different script, so the comparison above can tell them apart.
    EXPECT_NE(ScriptedGame(4, 3000, 0.3, 4, 2), ScriptedGame(4, 3000, 0.02, 4, 2));
}

} // namespace
} // namespace kolvain::testing
