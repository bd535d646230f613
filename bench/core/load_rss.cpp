// Loads one file as a document and prints how much memory the process holds
// afterwards, against the file's size.
//   ./load_rss FILE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/document_file.h"

namespace {

// Loads the file named by the one argument with loadFile and prints resident memory before and
// after loading, and its peak, against the file's size, all read from /proc/self/status. statusKiB
// returns the number after the first line that starts with the key, in KiB, or -1 when no line
// does; std::stol skips the spaces before it.
long statusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: load_rss FILE\n");
        return 2;
    }
    const long before = statusKiB("VmRSS:");
    karven::LoadedFile loaded = karven::loadFile(argv[1]);
    if (!loaded.result) {
        std::fprintf(stderr, "%s: %s\n", argv[1], karven::describeFileError(loaded.result).c_str());
        return 1;
    }
    const long after = statusKiB("VmRSS:");
    const long peak = statusKiB("VmHWM:");
    const double fileKiB = loaded.size / 1024.0;
    std::printf("file %.0f KiB, RSS before %ld KiB, after %ld KiB, peak %ld KiB\n", fileKiB, before,
                after, peak);
    // Worked case: a 262144 KiB file with 266240 KiB resident after loading prints 1.56%; the
    // resident memory before loading is not subtracted, so it counts in the figure.
    std::printf("process holds %.2f%% more than the file after loading (peak %.2f%%)\n",
                100.0 * (after - fileKiB) / fileKiB, 100.0 * (peak - fileKiB) / fileKiB);
    karven::freeBlock(loaded.block);
    return 0;
}
