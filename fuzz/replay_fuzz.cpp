// libFuzzer target: any bytes as a replay script. It must end in exit 0 or 2, never crash.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    // A fuzzer must not write files wherever a script names.
    const int exit = kolvain::RunReplay(in, out, err, kolvain::DiscardFrame);
    const std::string message = err.str();
    const bool clean = (exit == 0 && message.empty())
        || (exit == 2 && !message.empty() && message.find('\n') == message.size() - 1);
    if (!clean)
        std::abort();
    return 0;
}
