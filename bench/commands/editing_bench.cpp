// Byte edits on a 256 MiB document through the path the window takes (the
// edit, the undo journal, the document's bytes), side by side with the one
// memmove of the tail that any contiguous block must pay.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/byte_edits.h"
#include "core/document_bytes.h"
#include "support/random_document.h"

namespace {

using namespace karven;

constexpr std::size_t kDocumentSize = std::size_t(256) << 20;

const std::vector<std::uint8_t>& randomBytes() {
    static const std::vector<std::uint8_t> bytes = bench::randomDocument(kDocumentSize);
    return bytes;
}

// A document loaded as a file is: one block of exactly its size.
struct LoadedDocument {
    LoadedDocument() {
        const BlockHandle block = allocateBlock(kDocumentSize);
        std::memcpy(lockBlock(block), randomBytes().data(), kDocumentSize);
        adoptBytes(record, block, static_cast<std::uint32_t>(kDocumentSize));
        record.modified = 0;
    }
    ~LoadedDocument() { releaseBytes(record); }
    DocumentRecord record;
    UndoJournal journal;
};

long maxResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One character typed in insert mode at offset 0, character column.
void typeAtZero(LoadedDocument& doc) {
    RecordBytes bytes(doc.record);
    EditPlace place{.caret = 0, .caretPane = kPaneCharacter};
    TypingState typing;
    const TypingContext context{.insertMode = true};
    benchmark::DoNotOptimize(typeByte(place, typing, context, 'A', bytes, doc.journal));
}

void BM_TypeInsertAtZero(benchmark::State& state) {
    LoadedDocument doc;
    for (auto _ : state) typeAtZero(doc);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentSize));
}
BENCHMARK(BM_TypeInsertAtZero)->Iterations(200)->Unit(benchmark::kMillisecond);

// The reference: one memmove of the whole tail by one byte.
void BM_MemmoveTail(benchmark::State& state) {
    std::vector<std::uint8_t> block(kDocumentSize + 4096);
    std::memcpy(block.data(), randomBytes().data(), kDocumentSize);
    const bool up = state.range(0) == 1;
    for (auto _ : state) {
        if (up) {
            std::memmove(block.data() + 1, block.data(), kDocumentSize);
        } else {
            std::memmove(block.data(), block.data() + 1, kDocumentSize);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentSize));
}
BENCHMARK(BM_MemmoveTail)->Arg(1)->Arg(0)->Iterations(200)->Unit(benchmark::kMillisecond);

// 1,000 characters typed at offset 0: the block's size and the process's
// peak resident memory against the document's size.
void BM_ThousandInserts(benchmark::State& state) {
    for (auto _ : state) {
        LoadedDocument doc;
        for (int i = 0; i < 1000; ++i) typeAtZero(doc);
        state.counters["block_per_file"] =
            static_cast<double>(blockSize(doc.record.hData)) / kDocumentSize;
        state.counters["peak_rss_MiB"] = static_cast<double>(maxResidentKiB()) / 1024;
    }
}
BENCHMARK(BM_ThousandInserts)->Iterations(1)->Unit(benchmark::kMillisecond);

// Insert paste of 1 MiB at offset 0.
void BM_PasteInsertOneMiB(benchmark::State& state) {
    LoadedDocument doc;
    const std::vector<std::uint8_t> pasted(randomBytes().begin(),
                                           randomBytes().begin() + (1 << 20));
    for (auto _ : state) {
        RecordBytes bytes(doc.record);
        EditPlace place{.caret = 0, .caretPane = kPaneCharacter};
        benchmark::DoNotOptimize(pasteBytes(place, pasted, true, bytes, doc.journal));
    }
}
BENCHMARK(BM_PasteInsertOneMiB)->Iterations(20)->Unit(benchmark::kMillisecond);

// The reference: the tail moved up by 1 MiB and the bytes copied in.
void BM_MemmoveTailAndCopyOneMiB(benchmark::State& state) {
    std::vector<std::uint8_t> block(kDocumentSize + (std::size_t(32) << 20));
    std::memcpy(block.data(), randomBytes().data(), kDocumentSize);
    std::size_t size = kDocumentSize;
    for (auto _ : state) {
        std::memmove(block.data() + (1 << 20), block.data(), size);
        std::memcpy(block.data(), randomBytes().data(), 1 << 20);
        size += 1 << 20;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemmoveTailAndCopyOneMiB)->Iterations(20)->Unit(benchmark::kMillisecond);

// Delete of the byte at offset 0.
void BM_DeleteAtZero(benchmark::State& state) {
    LoadedDocument doc;
    for (auto _ : state) {
        RecordBytes bytes(doc.record);
        EditPlace place{.caret = 0};
        benchmark::DoNotOptimize(deleteBytes(place, bytes, doc.journal));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kDocumentSize));
}
BENCHMARK(BM_DeleteAtZero)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
