// Small POSIX building blocks for reading and writing files safely: a
// descriptor owner, whole reads and writes, and replacing a file through a
// temporary file beside it. Standard library and POSIX only; errors are
// returned as errno values (0 = success), never thrown.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace karven::posix {

// Reads and writes go in pieces of at most this many bytes unless told
// otherwise: short calls keep the kernel's write-back steady.
inline constexpr std::size_t kIoPiece = std::size_t{1} << 20;

// Owns one open descriptor and closes it on every path out of a scope.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    void reset(int fd = -1);
    // Closes now and reports the result (0 or errno): a failed close can mean
    // that written data was lost.
    int close();

  private:
    int fd_;
};

// How far a whole read or write got: `done` bytes, then `error` (errno, or 0).
struct IoResult {
    std::size_t done = 0;
    int error = 0;
};

// Reads until `size` bytes are in or the file ends (then done < size with
// error 0), in pieces of at most `piece` bytes; interrupted calls are repeated.
IoResult readAll(int fd, void* data, std::size_t size, std::size_t piece = kIoPiece);
// Writes all `size` bytes, repeating interrupted calls and short writes.
IoResult writeAll(int fd, const void* data, std::size_t size, std::size_t piece = kIoPiece);
// writeAll for a socket: a peer that has gone away is the error EPIPE, never
// the signal SIGPIPE that would end the process.
IoResult sendAll(int fd, const void* data, std::size_t size);
// Appends everything up to the end of the file to `out`, for files whose size
// is not known beforehand; EFBIG once more than `limit` bytes would be read.
int readToEnd(int fd, std::string& out, std::size_t limit = SIZE_MAX);

// The folder part of `path` ("." for a bare name, "/" for a name in the root)
// and its last component.
std::string directoryOf(std::string_view path);
std::string_view lastComponent(std::string_view path);

// The process's file creation mask (umask), read once: reading it means
// setting it, which must not race with another thread creating a file.
mode_t creationMask();

// Flushes the folder that holds `path`, so that a name just created or
// replaced in it survives a crash. File systems that cannot flush folders
// (EINVAL) count as success.
int syncDirectoryOf(const std::string& path);

// Test seam: replaces the fsync used by syncDirectoryOf (nullptr = the real one).
using SyncFunction = int (*)(int fd);
void setDirectorySyncForTest(SyncFunction sync);

// A file created exclusively under a name of its own, locked (flock) for as
// long as this object lives so that removeIfAbandoned leaves it alone. Unless
// it is committed, the name is removed at the end, and only while it still
// names this file.
class TemporaryFile {
  public:
    TemporaryFile() = default;
    ~TemporaryFile() { discard(); }
    TemporaryFile(TemporaryFile&& other) noexcept;
    TemporaryFile& operator=(TemporaryFile&& other) noexcept;

    // Creates `name` with O_EXCL, never through a link, readable by the owner
    // only. 0 or errno (EEXIST when the name is taken).
    int create(const std::string& name);
    int fd() const { return fd_.get(); }
    const std::string& name() const { return name_; }
    // True while the name still holds this very file.
    bool stillNamed() const;
    // Writes `size` bytes; 0 or errno.
    int write(const void* data, std::size_t size);
    // Flushes data and attributes to disk (after the last change of owner or
    // permissions: writing clears set-user-id); 0 or errno.
    int flush();
    // Renames the file over `target` after checking that our name still holds
    // it (ESTALE when it does not), then closes it: the lock is held up to the
    // rename. The directory is not flushed here.
    int renameOver(const std::string& target);
    // Removes the name now (if it still holds this file) and closes.
    void discard();

  private:
    UniqueFd fd_;
    std::string name_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Removes the regular file or link `name` when no live process holds the lock
// of a TemporaryFile on it: a file left behind by a save that was killed.
// True when it was removed.
bool removeIfAbandoned(const std::string& name);

// Where a replacement stopped.
enum class ReplaceStep { None, Create, Write, Rename, SyncDirectory };
struct ReplaceResult {
    ReplaceStep failed = ReplaceStep::None;
    int error = 0;
    // True when the file is in place: success, or only the folder's flush failed.
    bool replaced() const {
        return failed == ReplaceStep::None || failed == ReplaceStep::SyncDirectory;
    }
};

// Writes `bytes` to the temporary file `temporary` (beside `target`), gives it
// `mode`, flushes it, renames it over `target` and flushes the folder. A file
// abandoned under the temporary name by a killed writer is removed first; one
// that a live writer holds makes the call fail with EEXIST.
ReplaceResult replaceFile(const std::string& target, const std::string& temporary,
                          std::string_view bytes, mode_t mode);

// How one kind of a caller's errors reads: its own `text`, or, when
// `systemFirst`, the system's text for the errno value if there is one.
template <typename Error>
struct ErrorText {
    Error error;
    const char* text;
    bool systemFirst;
};

// The words for a failure: its kind's row in `table`; a kind without a row
// reads as the system's text for `errnoValue`, else as `other`.
template <typename Error>
std::string describeError(Error error, int errnoValue, std::span<const ErrorText<Error>> table,
                          const char* other) {
    for (const ErrorText<Error>& row : table) {
        if (row.error != error) continue;
        return row.systemFirst && errnoValue != 0 ? std::strerror(errnoValue) : row.text;
    }
    return errnoValue != 0 ? std::strerror(errnoValue) : other;
}

// Closes `fd` on another thread: when it holds the last reference to a
// removed file, the file system frees its blocks there, not in the caller's wait.
void closeInBackground(UniqueFd fd);

}  // namespace karven::posix
