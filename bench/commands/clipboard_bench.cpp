// The clipboard texts of a 64 MiB document, side by side with the dump tool:
// image copy (dump text with the character column in UTF-8, gathered for
// the clipboard) against whole `karven --dump` processes of the same bytes,
// and the hexadecimal text of a 64 MiB selection.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/cp932.h"
#include "commands/clipboard_commands.h"
#include "commands/clipboard_text.h"
#include "platform/clipboard.h"
#include "support/random_document.h"

extern char** environ;

namespace {

constexpr std::size_t kDocumentSize = std::size_t(64) << 20;

const std::vector<std::uint8_t>& document() {
    static const std::vector<std::uint8_t> bytes = karven::bench::randomDocument(kDocumentSize);
    return bytes;
}

// The same bytes as a file, for the dump tool.
const std::string& documentFile() {
    static const std::string path = [] {
        std::string name = "/tmp/karven-bench-clipboard-XXXXXX";
        const int fd = ::mkstemp(name.data());
        ::close(fd);
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(document().data()),
                  static_cast<std::streamsize>(document().size()));
        return name;
    }();
    return path;
}

const karven::TerminalGlyphs& glyphs() {
    static const karven::TerminalGlyphs table = *karven::shiftJisTerminalGlyphs();
    return table;
}

// Image copy of the whole document, as the command builds it for the
// clipboard: room reserved once, the text gathered piece by piece.
void BM_ImageCopy(benchmark::State& state) {
    const auto& data = document();
    const karven::ImageCopyOptions options{
        .bytesPerLine = 16, .kanji = state.range(0) != 0, .glyphs = &glyphs()};
    std::size_t size = 0;
    for (auto _ : state) {
        karven::platform::ClipboardText text;
        text.reserve(karven::imageCopyTextCapacity(data.size(), options));
        karven::writeImageCopyText(data, 0, data.size(), options,
                                   [&text](std::string_view piece) { text.append(piece); });
        size = text.size();
    }
    state.counters["text_MB"] = double(size) / 1e6;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
// {Kanji display, UTF-8 character column}; the clipboard gets {0 or 1, 1}.
BENCHMARK(BM_ImageCopy)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond);

// The image copy command itself: the text is made only when a program first
// asks for it (BM_ImageCopy above is that cost), so the command keeps a copy
// of the bytes and reserves the room for the text.
void BM_ImageCopyCommand(benchmark::State& state) {
    const auto& data = document();
    karven::platform::ClipboardStandIn clipboard;
    for (auto _ : state) {
        if (!karven::copyImageToClipboard(data, {}, true, 16, state.range(0) != 0)) {
            state.SkipWithError("no room");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
// {Kanji display}
BENCHMARK(BM_ImageCopyCommand)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: `karven --dump FILE [flags] >/dev/null`, the whole process.
void BM_KarvenDump(benchmark::State& state) {
    const std::string& file = documentFile();
    std::vector<std::string> args{KARVEN_BINARY, "--dump", file};
    if (state.range(0) & 1) args.push_back("--kanji");
    if (state.range(0) & 2) args.push_back("--utf8");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Bit 2: the text goes to a file (it is kept, as the clipboard keeps it)
    // instead of /dev/null.
    const std::string out = state.range(0) & 4 ? documentFile() + ".txt" : "/dev/null";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start karven");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (out != "/dev/null") std::remove(out.c_str());
    // The processes' own processor time (user + system), to set beside the
    // in-process figures on a busy machine.
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    const double cpu =
        ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
    state.counters["child_cpu_ms"] = cpu / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
// 0: plain, 1: --kanji, 2: --utf8, 3: --kanji --utf8; +4: into a file
BENCHMARK(BM_KarvenDump)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Copy of a 64 MiB selection in the hexadecimal column: its text, gathered
// for the clipboard.
void BM_HexCopy(benchmark::State& state) {
    const auto& data = document();
    for (auto _ : state) {
        karven::platform::ClipboardText text;
        text.reserve(2 * data.size());
        karven::writeHexClipboardText(data,
                                      [&text](std::string_view piece) { text.append(piece); });
        benchmark::DoNotOptimize(text.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    // The memory the copy adds beside the document: the text, gathered once.
    state.counters["text_MiB"] = static_cast<double>(2 * data.size()) / (1 << 20);
}
BENCHMARK(BM_HexCopy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(documentFile().c_str());
    return 0;
}
