// Runs the real karven binary through the shell and collects its exit code
// and output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace karven::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `s` as one shell word.
inline std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `args` are shell words, already quoted where needed; `environment` is put
// before the command ("NAME=value ..."). Output goes through files in `dir`.
inline ProcessResult runKarven(const TempDir& dir, const std::string& args,
                               const std::string& environment = "") {
    const std::string out = dir / "stdout", err = dir / "stderr";
    const std::string command = environment + " " + quote(KARVEN_BINARY) + " " + args + " >" +
                                quote(out) + " 2>" + quote(err) + " </dev/null";
    const int status = std::system(command.c_str());
    ProcessResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    const auto o = readBytes(out), e = readBytes(err);
    result.out.assign(o.begin(), o.end());
    result.err.assign(e.begin(), e.end());
    return result;
}

}  // namespace karven::test
