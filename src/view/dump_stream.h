// The dump of a whole file as text, built piece by piece so that the memory
// it needs does not grow with the file: the column header line, then every
// line that holds bytes, each line followed by one blank and the line end
// (the image-copy text of a document without selection). The empty line at
// the end position of a file whose size is a multiple of N holds no byte and
// is not part of it; a file of 0 bytes gives the header line alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp932.h"

namespace karven {

// Addresses have 8 digits: a dump covers at most 4 GiB - 1 bytes.
inline constexpr std::uint64_t kMaxDumpBytes = 0xFFFFFFFFu;

// Growing text for the dump. Unlike std::string::resize, extend() leaves
// the new characters unwritten: the formatter fills every one of them.
class DumpText {
  public:
    // Makes room for `count` more characters at the end; returns the first.
    char* extend(std::size_t count);
    void append(std::string_view text) { text.copy(extend(text.size()), text.size()); }
    std::string_view view() const { return {data_.get(), size_}; }
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    // Gives back the end of what extend() handed out: the text keeps `size`
    // characters (no more than it has).
    void truncate(std::size_t size) { size_ = size < size_ ? size : size_; }

  private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Appends a line text (or the header) with its character column turned
// into UTF-8 for a terminal: a lead byte in a cell starts a pair with the
// next cell; everything else goes through the single-byte glyphs.
void appendTerminalLine(std::string_view lineText, int n, const TerminalGlyphs& glyphs,
                        DumpText& out);

struct DumpOptions {
    int bytesPerLine = 16;
    bool kanji = false;
    bool crlf = false;                       // "\r\n" line ends instead of "\n"
    const TerminalGlyphs* glyphs = nullptr;  // set: UTF-8 character column
    // Position of the first byte fed: a range that starts inside a line
    // shows the cells before it blank. `continuesPair` is
    // continuesDoubleByte() of that position in the whole data.
    std::uint64_t firstAddress = 0;
    bool continuesPair = false;
};

// Push-style dump: feed the file's bytes in pieces of any size, then call
// finish. The text equals the header plus FormatDumpLine(all, S, size, N,
// kanji) for every line start S below size, however the bytes are split.
class DumpStream {
  public:
    // bytesPerLine must be within 4..64.
    explicit DumpStream(const DumpOptions& options);

    // Appends the text of every line the bytes complete (a line waits for
    // one byte past its end, which decides a pair in its last cell). Returns
    // false, appending nothing, when the total would exceed kMaxDumpBytes.
    bool feed(std::span<const std::uint8_t> bytes, DumpText& out);
    // Appends the last line (and the header, if nothing came before).
    void finish(DumpText& out);

  private:
    void appendHeader(DumpText& out);
    void appendLine(const std::uint8_t* line, std::size_t available, DumpText& out);
    void appendLines(const std::uint8_t* bytes, std::size_t lines, DumpText& out);

    DumpOptions options_;
    std::size_t n_;
    std::string eol_;
    std::string scratch_;                // one line text, for the UTF-8 path
    std::vector<std::uint8_t> pending_;  // bytes of the next line, at most n_
    std::uint64_t address_ = 0;          // file position of pending_[0]
    std::size_t from_ = 0;               // first shown cell of the line at address_
    bool headerDone_ = false;
    bool finished_ = false;
    bool oddLeadRun_ = false;  // the lead-byte run ending at address_ is odd
};

enum class DumpFileError { None, OpenFailed, ReadFailed, TooLarge, WriteFailed };

struct DumpFileResult {
    DumpFileError error = DumpFileError::None;
    int errnoValue = 0;
    explicit operator bool() const { return error == DumpFileError::None; }
};

// Receives the text in pieces; returns 0, or an errno value to stop.
using DumpSink = std::function<int(std::string_view)>;

inline constexpr std::size_t kDumpChunkSize = std::size_t(1) << 20;

// Dumps the file at `path`, reading it `chunkSize` bytes at a time. A
// directory, an unreadable file or one of 4 GiB or more fails before any
// text is handed on; a read error later stops after the text given so far.
DumpFileResult dumpFile(const std::string& path, const DumpOptions& options, const DumpSink& sink,
                        std::size_t chunkSize = kDumpChunkSize);

// The reason for a failure in words ("Is a directory", "File too large (4
// GiB or more)", ...).
std::string describeDumpError(const DumpFileResult& result);

}  // namespace karven
