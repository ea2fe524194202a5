// Prints a long replay script for the soak run: several games, steered and noisy.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ScriptedGame.h"

// Turns two to four arguments into one ScriptedGame call and writes the resulting script to
// stdout; any other count prints the usage and returns 2.
int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: soak-script SEED COMMANDS [NOISE [STEERED_ROWS]]\n");
        return 2;
    }
    const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto commands = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    const double noise = argc >= 4 ? std::strtod(argv[3], nullptr) : 0.02;
    const int steeredRows = argc == 5 ? std::atoi(argv[4]) : 1 << 30;
    // SEED is passed twice, just as SoakScriptTest does for the script it compares with.
    const std::string script = kolvain::testing::ScriptedGame(seed, commands, noise, seed, steeredRows);
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
