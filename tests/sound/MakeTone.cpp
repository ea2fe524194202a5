// kolvain-tone OUT.wav SECONDS: the build's tone fixture, encoded to MP3 afterwards.
#include <cstdlib>
#include <iostream>
#include <string>

#include "ToneWav.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: kolvain-tone OUT.wav SECONDS\n";
        return 2;
    }
    kolvain::test::WriteToneWav(argv[1], std::strtod(argv[2], nullptr));
    return 0;
}
