// kolvain-tone OUT.wav SECONDS [HZ]: the build's tone fixtures (0 Hz is silence), encoded to MP3 afterwards.
#include <cstdlib>
#include <iostream>
#include <string>

#include "ToneWav.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: kolvain-tone OUT.wav SECONDS [HZ]\n";
        return 2;
    }
    const double hz = argc == 4 ? std::strtod(argv[3], nullptr) : 440.0;
    kolvain::test::WriteToneWav(argv[1], std::strtod(argv[2], nullptr), hz);
    return 0;
}
