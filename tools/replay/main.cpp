// kolvain-replay: plays a script against the game headlessly and prints what happens.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "Replay.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
#ifdef _WIN32
    // Lines end in '\n' alone here too: a log is the same bytes on every system.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (argc > 2) {
        std::cerr << "usage: kolvain-replay [SCRIPT]\n";
        return kolvain::ReplayBadScript;
    }
    if (argc == 1)
        return kolvain::RunReplay(std::cin, std::cout, std::cerr);

    std::ifstream script(argv[1], std::ios::binary);
    if (!script) {
        std::cerr << "kolvain-replay: cannot read " << argv[1] << ": " << std::strerror(errno) << '\n';
        return kolvain::ReplayIoError;
    }
    return kolvain::RunReplay(script, std::cout, std::cerr);
}
