/*
 * Turns a file's bytes into a hex-dump text, one chunk at a time. dumpFile opens and checks the
 * file, reads it in chunks, feeds each chunk to a DumpStream and hands the text produced to the
 * sink before reading on; finish then writes the last partial line. Between calls DumpStream holds
 * at most one line's bytes in pending_, because a line is formatted only once the byte after it is
 * present. It also carries the address and the odd-lead-run parity from line to line. With
 * terminal glyphs each line is formatted into scratch_ and rewritten by appendTerminalLine.
 */
#include "view/dump_stream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/charclass.h"
#include "base/posix_io.h"
#include "core/document_file.h"
#include "view/format.h"

namespace karven {

// ---------------------------------------------------------------------------
// Terminal glyphs

void appendTerminalLine(std::string_view lineText, int n, const TerminalGlyphs& glyphs,
                        DumpText& out) {
    // lineText before position cells is copied as is. Positions cells through spare, inclusive,
    // are rewritten through the glyph tables, and everything after spare is copied unchanged.
    const std::size_t cells = charCellColumn(n, 0);
    const std::size_t spare = spareCellColumn(n);
    // Text no longer than spare cannot reach the last cell position.
    if (lineText.size() <= spare) {  // not a line text: leave it alone
        out.append(lineText);
        return;
    }
    // Room for the worst case, given back afterwards: every glyph is copied
    // as its full 4-byte array and the write position moves by its size, so
    // no cell costs a branch on its length. A cell's glyph takes at most 3
    // bytes, a pair's at most 4 for two cells.
    const std::string_view tail = lineText.substr(spare + 1);
    const std::size_t before = out.size();
    // Example: 16 cell positions reserve 64 bytes. The truncate at the end keeps only as far as p
    // actually moved.
    char* const start = out.extend(cells + 4 * (spare - cells + 1) + tail.size());
    std::memcpy(start, lineText.data(), cells);
    char* p = start + cells;
    std::size_t i = cells;
    while (i <= spare) {
        const auto b = static_cast<std::uint8_t>(lineText[i]);
        const TerminalGlyph* glyph;
        // A lead byte in the last cell position has no partner inside the cells, so it takes the
        // single table.
        if (isLeadByte(b) && i < spare) {
            glyph = &glyphs.pair[b * 256u + static_cast<std::uint8_t>(lineText[i + 1])];
            i += 2;
        } else {
            glyph = &glyphs.single[b];
            i += 1;
        }
        std::memcpy(p, glyph->text.data(), 4);
        p += glyph->size;
    }
    std::memcpy(p, tail.data(), tail.size());
    p += tail.size();
    // extend may move the buffer, so start stays valid only because nothing is appended between
    // extend and here.
    out.truncate(before + static_cast<std::size_t>(p - start));
}

// ---------------------------------------------------------------------------
// DumpText

char* DumpText::extend(std::size_t count) {
    // Growth at least doubles the capacity: size 90 in capacity 100 with count 30 grows to 200. A
    // pointer returned earlier is invalid after a growth.
    if (capacity_ - size_ < count) {
        const std::size_t capacity = std::max(size_ + count, 2 * capacity_);
        std::unique_ptr<char[]> data(new char[capacity]);
        if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
    }
    char* at = data_.get() + size_;
    // The new bytes count as used at once and are left uninitialised; callers fill them and may
    // truncate.
    size_ += count;
    return at;
}

// ---------------------------------------------------------------------------
// DumpStream

DumpStream::DumpStream(const DumpOptions& options)
    : options_(options),
      n_(static_cast<std::size_t>(options.bytesPerLine)),
      eol_(options.crlf ? " \r\n" : " \n") {
    pending_.reserve(n_ + 1);
    // The cells before the first byte stay blank: stand-in bytes fill them so
    // that the first line is carried like any other.
    from_ = static_cast<std::size_t>(options.firstAddress % n_);
    address_ = options.firstAddress - from_;
    pending_.assign(from_, 0);
    // continuesPair counts only with kanji on; it seeds the parity of the first line.
    oddLeadRun_ = options.kanji && options.continuesPair;
    // scratch_ is needed, and sized for one line, only when glyphs are used.
    if (options_.glyphs) scratch_.resize(dumpLineLength(options_.bytesPerLine));
}

void DumpStream::appendHeader(DumpText& out) {
    // The header is written once, on the first non-empty feed or at finish.
    headerDone_ = true;
    const std::string header = FormatColumnHeader(options_.bytesPerLine);
    if (options_.glyphs) {
        appendTerminalLine(header, options_.bytesPerLine, *options_.glyphs, out);
    } else {
        out.append(header);
    }
    out.append(eol_);
}

// Formats the line at address_ from `line` (`available` bytes readable,
// at most n_ + 1) and moves address_ and the lead-run parity past it.
void DumpStream::appendLine(const std::uint8_t* line, std::size_t available, DumpText& out) {
    const int n = options_.bytesPerLine;
    // skip is read from the parity before this line's result overwrites it.
    const bool skip = options_.kanji && oddLeadRun_;
    const auto address = static_cast<std::uint32_t>(address_);
    const int from = static_cast<int>(from_);
    if (options_.glyphs) {
        oddLeadRun_ = formatLineText(line, available, address, from, n, options_.kanji, skip,
                                     scratch_.data());
        appendTerminalLine(scratch_, n, *options_.glyphs, out);
    } else {
        oddLeadRun_ = formatLineText(line, available, address, from, n, options_.kanji, skip,
                                     out.extend(dumpLineLength(n)));
    }
    out.append(eol_);
    address_ += std::min(available, n_);
    from_ = 0;
}

// Whole lines straight from the caller's bytes into the text: the hot path.
// `bytes` holds at least lines * n_ + 1 bytes.
void DumpStream::appendLines(const std::uint8_t* bytes, std::size_t lines, DumpText& out) {
    // Glyphs need each line rewritten, so the batch formatter is skipped. Each line gets n_ + 1
    // bytes, which the bytes buffer holds.
    if (options_.glyphs) {
        for (std::size_t i = 0; i < lines; ++i) appendLine(bytes + i * n_, n_ + 1, out);
        return;
    }
    // One extension takes all the lines together with their line ends.
    oddLeadRun_ =
        formatLines(bytes, lines, static_cast<std::uint32_t>(address_), options_.bytesPerLine,
                    options_.kanji, options_.kanji && oddLeadRun_, eol_,
                    out.extend(lines * (dumpLineLength(options_.bytesPerLine) + eol_.size())));
    address_ += lines * n_;
}

bool DumpStream::feed(std::span<const std::uint8_t> bytes, DumpText& out) {
    if (finished_) return false;
    const std::uint64_t total = address_ + pending_.size() + bytes.size();
    if (total > kMaxDumpBytes) return false;
    // An empty chunk is accepted without writing the header.
    if (bytes.empty()) return true;
    if (!headerDone_) appendHeader(out);

    std::size_t pos = 0;
    if (!pending_.empty()) {
        // Complete the carried line and its one byte of lookahead.
        const std::size_t take = std::min(n_ + 1 - pending_.size(), bytes.size());
        pending_.insert(pending_.end(), bytes.begin(), bytes.begin() + take);
        if (pending_.size() <= n_) return true;
        appendLine(pending_.data(), pending_.size(), out);
        pending_.clear();
        pos = take - 1;  // the lookahead byte starts the next line
    }
    const std::size_t rest = bytes.size() - pos;
    // rest - 1 keeps the lookahead byte in hand. With n_ 16, rest 33 gives two lines and leaves 1
    // byte; rest 32 gives one line and leaves 16.
    const std::size_t lines = rest > n_ ? (rest - 1) / n_ : 0;
    appendLines(bytes.data() + pos, lines, out);
    pos += lines * n_;
    pending_.assign(bytes.begin() + pos, bytes.end());
    return true;
}

void DumpStream::finish(DumpText& out) {
    if (finished_) return;
    finished_ = true;
    if (!headerDone_) appendHeader(out);
    if (pending_.size() > from_) appendLine(pending_.data(), pending_.size(), out);
    pending_.clear();
}

// ---------------------------------------------------------------------------
// Files

namespace {

DumpFileResult failure(DumpFileError error, int errnoValue) {
    return {error, errnoValue};
}

}  // namespace

DumpFileResult dumpFile(const std::string& path, const DumpOptions& options, const DumpSink& sink,
                        std::size_t chunkSize) {
    // Bad options or a zero chunk size are reported as an open failure with EINVAL, before the
    // file is touched.
    if (!isValidBytesPerLine(options.bytesPerLine) || chunkSize == 0) {
        return failure(DumpFileError::OpenFailed, EINVAL);
    }
    const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return failure(DumpFileError::OpenFailed, errno);

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failure(DumpFileError::ReadFailed, errno);
    // Directories are refused. Only regular files are size-checked up front; other kinds rely on
    // feed's running limit.
    if (S_ISDIR(st.st_mode)) return failure(DumpFileError::ReadFailed, EISDIR);
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > kMaxDumpBytes) {
        return failure(DumpFileError::TooLarge, EFBIG);
    }

    DumpStream stream(options);
    std::unique_ptr<std::uint8_t[]> chunk(new std::uint8_t[chunkSize]);
    DumpText text;
    for (;;) {
        const posix::IoResult got = posix::readAll(fd.get(), chunk.get(), chunkSize, chunkSize);
        if (got.error) return failure(DumpFileError::ReadFailed, got.error);
        // feed refuses here only for the size limit, since the stream is not yet finished.
        if (!stream.feed({chunk.get(), got.done}, text)) {
            return failure(DumpFileError::TooLarge, EFBIG);
        }
        if (!text.empty()) {
            // A nonzero value from the sink becomes the error number. Clearing the text lets the
            // next chunk reuse its buffer.
            if (int err = sink(text.view())) return failure(DumpFileError::WriteFailed, err);
            text.clear();
        }
        // A file whose size is an exact multiple of chunkSize takes one more read of 0 bytes,
        // which feed accepts without output.
        if (got.done < chunkSize) break;  // the end of the file
    }
    stream.finish(text);
    // The sink is called once more, even when finish added nothing.
    if (int err = sink(text.view())) return failure(DumpFileError::WriteFailed, err);
    return {};
}

std::string describeDumpError(const DumpFileResult& result) {
    static constexpr posix::ErrorText<DumpFileError> kTexts[] = {
        {DumpFileError::TooLarge, kTooLargeText, false},
        {DumpFileError::None, "Success", true},
        {DumpFileError::OpenFailed, "Cannot open", true},
        {DumpFileError::ReadFailed, "Read error", true},
        {DumpFileError::WriteFailed, "Write error", true},
    };
    // Picks the entry for result.error from the table, falling back to "Unknown error".
    return posix::describeError<DumpFileError>(result.error, result.errnoValue, kTexts,
                                               "Unknown error");
}

}  // namespace karven
