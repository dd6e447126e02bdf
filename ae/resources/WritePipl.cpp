// Writes this build's PiPL resource to the file named on the command line.
#include <cstdio>
#include <exception>
#include <fstream>

#include "PiplResource.h"

int main(int argc, char** argv) {
    // Exactly one argument, the output path, is accepted; any other count prints usage and exits
    // with 2, apart from the 1 used for build or write failures.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    try {
        // Any std::exception from building the bytes or from the stream lands in the catch below
        // and exits with 1.
        const auto bytes = veldrin::ae::buildPiplResource(veldrin::ae::piplTable());
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing before the check folds a failed flush into the stream state, so the test below
        // also catches errors that appear only at close.
        file.close();
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "PiPL not written: %s\n", e.what());
        return 1;
    }
    return 0;
}
