// Loading and saving a large document against the plainest way of doing the
// same with the system: read() in 1 MiB calls into a new block, and a copy of
// the file followed by fsync (what `cp` plus a flush does).
//
//   KARVEN_BENCH_FILE=/path/to/256MiB.bin KARVEN_BENCH_DIR=/path/to/dir ./bench_files
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/document_file.h"

namespace {

std::string benchFile() {
    const char* name = std::getenv("KARVEN_BENCH_FILE");
    return name ? name : "/tmp/karven-bench-256m.bin";
}
std::string benchDir() {
    const char* name = std::getenv("KARVEN_BENCH_DIR");
    return name ? name : "/tmp";
}

void BM_LoadFile(benchmark::State& state) {
    const std::string name = benchFile();
    for (auto _ : state) {
        karven::LoadedFile loaded = karven::loadFile(name.c_str());
        if (!loaded.result) state.SkipWithError("cannot load the bench file");
        benchmark::DoNotOptimize(karven::lockBlock(loaded.block));
        karven::freeBlock(loaded.block);
    }
}

void BM_ReadWithOneMiBCalls(benchmark::State& state) {
    const std::string name = benchFile();
    for (auto _ : state) {
        int fd = ::open(name.c_str(), O_RDONLY);
        off_t size = ::lseek(fd, 0, SEEK_END);
        ::lseek(fd, 0, SEEK_SET);
        auto* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
        for (off_t done = 0; done < size;) {
            ssize_t got = ::read(fd, block + done, std::min<off_t>(size - done, 1 << 20));
            if (got <= 0) break;
            done += got;
        }
        benchmark::DoNotOptimize(block);
        std::free(block);
        ::close(fd);
    }
}

// A save of a file that exists and has a backup already: every timed save
// replaces the backup (the case of every save after the first).
void BM_SaveFile(benchmark::State& state) {
    karven::LoadedFile loaded = karven::loadFile(benchFile().c_str());
    const std::string target = benchDir() + "/karven-bench-save.bin";
    for (int i = 0; i < 2; ++i)
        karven::saveFile(target, karven::lockBlock(loaded.block), loaded.size);
    for (auto _ : state) {
        auto result = karven::saveFile(target, karven::lockBlock(loaded.block), loaded.size);
        if (!result) state.SkipWithError("save failed");
    }
    karven::freeBlock(loaded.block);
    ::unlink(target.c_str());
    ::unlink((benchDir() + "/karven-bench-save.BAK").c_str());
}

// What `cp` does over an existing file (truncate it, copy in 1 MiB calls),
// followed by fsync.
void copyAndFsync(const std::string& source, const std::string& target) {
    static std::unique_ptr<char[]> buffer(new char[1 << 20]);
    int in = ::open(source.c_str(), O_RDONLY);
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (ssize_t got; (got = ::read(in, buffer.get(), 1 << 20)) > 0;)
        if (::write(out, buffer.get(), static_cast<std::size_t>(got)) != got) break;
    ::fsync(out);
    ::close(out);
    ::close(in);
}

void BM_CopyAndFsync(benchmark::State& state) {
    const std::string source = benchFile();
    const std::string target = benchDir() + "/karven-bench-copy.bin";
    copyAndFsync(source, target);  // the copy always goes over an existing file
    for (auto _ : state) copyAndFsync(source, target);
    ::unlink(target.c_str());
}

// Removing a flushed 256 MiB file, the old backup's cost that saving now pays
// on another thread after it returns.
void BM_RemoveFile(benchmark::State& state) {
    const std::string target = benchDir() + "/karven-bench-remove.bin";
    for (auto _ : state) {
        state.PauseTiming();
        copyAndFsync(benchFile(), target);
        state.ResumeTiming();
        ::unlink(target.c_str());
    }
}

}  // namespace

BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_ReadWithOneMiBCalls)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);
BENCHMARK(BM_CopyAndFsync)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);
BENCHMARK(BM_RemoveFile)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK_MAIN();
