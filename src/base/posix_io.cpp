/*
 * Implements the descriptor owner, the looping read and write helpers and the file replacement
 * that the header declares. writeAll and sendAll share one loop, putAll, and differ only in the
 * system call they pass it. replaceFile runs the steps in order: TemporaryFile::create (retried
 * once after removeIfAbandoned clears a file left by a killed writer), write, fchmod, fsync,
 * renameOver, then syncDirectoryOf. The flock taken in create is what removeIfAbandoned tests with
 * a non-blocking lock. The device and inode recorded at creation let later steps confirm that the
 * name still holds the same file before they unlink or rename it.
 */
#include "base/posix_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

namespace karven::posix {
namespace {

// The fsync that setDirectorySyncForTest installs. It is atomic so it can be swapped while another
// thread syncs; nullptr means ::fsync.
std::atomic<SyncFunction> directorySync{nullptr};

// Two stats name the same file only when both device and inode match; a name alone may have been
// replaced in between.
bool sameFile(const struct stat& st, dev_t device, ino_t inode) {
    return st.st_dev == device && st.st_ino == inode;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
}

int UniqueFd::release() {
    return std::exchange(fd_, -1);
}

// Closes the old descriptor without reporting the result; close() is the call for a caller who
// needs it.
void UniqueFd::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

// The descriptor is given up before ::close, so it is never closed twice, even when close fails;
// holding nothing gives EBADF.
int UniqueFd::close() {
    const int fd = release();
    if (fd < 0) return EBADF;
    return ::close(fd) == 0 ? 0 : errno;
}

IoResult readAll(int fd, void* data, std::size_t size, std::size_t piece) {
    IoResult result;
    auto* bytes = static_cast<unsigned char*>(data);
    while (result.done < size) {
        // Each call asks for at most `piece` bytes: 3 MiB with a 1 MiB piece takes at least three
        // reads.
        const ssize_t got = ::read(fd, bytes + result.done, std::min(size - result.done, piece));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.error = errno;
            break;
        }
        // End of file: done < size with error 0, which readToEnd reads as the end.
        if (got == 0) break;
        result.done += static_cast<std::size_t>(got);
    }
    return result;
}

namespace {

// Writes all of `data` through `put` (write or send), repeating interrupted
// calls and short writes.
template <typename Put>
IoResult putAll(const void* data, std::size_t size, std::size_t piece, Put put) {
    IoResult result;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (result.done < size) {
        const ssize_t n = put(bytes + result.done, std::min(size - result.done, piece));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes no bytes of a nonzero request would loop forever, so 0 is reported as
        // EIO.
        if (n <= 0) {
            result.error = n == 0 ? EIO : errno;
            break;
        }
        result.done += static_cast<std::size_t>(n);
    }
    return result;
}

}  // namespace

IoResult writeAll(int fd, const void* data, std::size_t size, std::size_t piece) {
    return putAll(data, size, piece,
                  [fd](const void* bytes, std::size_t n) { return ::write(fd, bytes, n); });
}

IoResult sendAll(int fd, const void* data, std::size_t size) {
    return putAll(data, size, kIoPiece, [fd](const void* bytes, std::size_t n) {
        return ::send(fd, bytes, n, MSG_NOSIGNAL);
    });
}

int readToEnd(int fd, std::string& out, std::size_t limit) {
    constexpr std::size_t kStep = 64 * 1024;
    std::size_t total = 0;
    for (;;) {
        // The bytes already read stay in `out` even on EFBIG. With a limit of 100 KiB, two full 64
        // KiB steps give 128 KiB, and the next pass returns EFBIG here.
        if (total > limit) return EFBIG;
        const std::size_t start = out.size();
        // The string grows by a whole step before the read and shrinks to what arrived, so it ends
        // up holding only bytes actually read.
        out.resize(start + kStep);
        const IoResult got = readAll(fd, out.data() + start, kStep, kStep);
        out.resize(start + got.done);
        total += got.done;
        if (got.error) return got.error;
        // readAll stops short only at end of file, so a short step means the file is finished.
        if (got.done < kStep) return total > limit ? EFBIG : 0;
    }
}

std::string directoryOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(path.substr(0, slash));
}

std::string_view lastComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

mode_t creationMask() {
    // umask can only be read by setting it, so it is set to 0 and restored at once. The
    // function-local static makes this run once per process.
    static const mode_t mask = [] {
        const mode_t value = ::umask(0);
        ::umask(value);
        return value;
    }();
    return mask;
}

int syncDirectoryOf(const std::string& path) {
    UniqueFd dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return errno;
    const SyncFunction sync = directorySync.load();
    // EINVAL means the file system cannot flush folders and counts as success. errno is read after
    // the call, so a test function must set it.
    if ((sync ? sync : ::fsync)(dir.get()) == 0 || errno == EINVAL) return 0;
    return errno;
}

void setDirectorySyncForTest(SyncFunction sync) {
    directorySync.store(sync);
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      name_(std::exchange(other.name_, {})),
      device_(other.device_),
      inode_(other.inode_) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
        discard();
        fd_ = std::move(other.fd_);
        name_ = std::exchange(other.name_, {});
        device_ = other.device_;
        inode_ = other.inode_;
    }
    return *this;
}

int TemporaryFile::create(const std::string& name) {
    discard();
    // O_EXCL fails with EEXIST on any existing name, and O_NOFOLLOW refuses a final link. The 0600
    // mode is further narrowed by umask.
    UniqueFd fd(::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) return errno;
    // Between the creation and the lock another process's removeIfAbandoned
    // may take the file away: the name is checked again once the lock is ours.
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) break;  // no locks on this file system: the name check remains
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return errno;
    fd_ = std::move(fd);
    name_ = name;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    // False when the name was removed, or taken by another file, before the lock. The descriptor
    // is closed and the name forgotten, so the destructor's discard touches nothing.
    if (!stillNamed()) {
        fd_.reset();
        name_.clear();
        return EEXIST;  // a new name will do
    }
    return 0;
}

bool TemporaryFile::stillNamed() const {
    struct stat st;
    // An empty name means nothing is held. lstat does not follow links, so a link put in the
    // file's place never matches.
    return !name_.empty() && ::lstat(name_.c_str(), &st) == 0 && sameFile(st, device_, inode_);
}

int TemporaryFile::write(const void* data, std::size_t size) {
    return writeAll(fd_.get(), data, size).error;
}

int TemporaryFile::flush() {
    return ::fsync(fd_.get()) == 0 ? 0 : errno;
}

int TemporaryFile::renameOver(const std::string& target) {
    if (!stillNamed()) return ESTALE;
    if (::rename(name_.c_str(), target.c_str()) != 0) return errno;
    name_.clear();  // committed: nothing left to remove
    fd_.reset();
    return 0;
}

void TemporaryFile::discard() {
    // Unlinks only while the name still holds this file, so another file now under the same name
    // is left alone.
    if (stillNamed()) ::unlink(name_.c_str());
    name_.clear();
    fd_.reset();
}

bool removeIfAbandoned(const std::string& name) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return ::unlink(name.c_str()) == 0;  // links hold no lock
    if (!S_ISREG(st.st_mode)) return false;
    UniqueFd fd(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return false;
    // A live TemporaryFile holds its lock until it commits or discards, so a refused non-blocking
    // lock means its writer is still running.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;  // its writer lives
    struct stat locked;
    // The opened file must be the one lstat saw, and the name must still hold it after the lock;
    // otherwise nothing is removed.
    if (::fstat(fd.get(), &locked) != 0 || !sameFile(locked, st.st_dev, st.st_ino)) return false;
    if (::lstat(name.c_str(), &st) != 0 || !sameFile(st, locked.st_dev, locked.st_ino))
        return false;
    if (::unlink(name.c_str()) != 0) return false;
    // This descriptor may be the last reference to the unlinked file; closing it elsewhere keeps
    // freeing its blocks out of this call.
    closeInBackground(std::move(fd));
    return true;
}

// Renames `temporary` (written and flushed) over `target` and flushes the folder.
static ReplaceResult commitReplacement(TemporaryFile& temporary, const std::string& target) {
    if (int error = temporary.renameOver(target)) return {ReplaceStep::Rename, error};
    if (int error = syncDirectoryOf(target)) return {ReplaceStep::SyncDirectory, error};
    return {};
}

ReplaceResult replaceFile(const std::string& target, const std::string& temporary,
                          std::string_view bytes, mode_t mode) {
    TemporaryFile file;
    int error = file.create(temporary);
    // A name left by a killed save is removed and creation is tried once more. When a live writer
    // holds it, EEXIST is returned as a Create failure.
    if (error == EEXIST && removeIfAbandoned(temporary)) error = file.create(temporary);
    if (error) return {ReplaceStep::Create, error};
    // The mode is set before the fsync so that it is flushed too; `(error = errno) != 0` records
    // errno only when fchmod failed. On any failure `file`'s destructor removes the temporary
    // name.
    if ((error = file.write(bytes.data(), bytes.size())) != 0 ||
        (::fchmod(file.fd(), mode) != 0 && (error = errno) != 0) || (error = file.flush()) != 0)
        return {ReplaceStep::Write, error};
    return commitReplacement(file, target);
}

void closeInBackground(UniqueFd fd) {
    if (!fd.valid()) return;
    const int raw = fd.get();
    try {
        std::thread([raw] { ::close(raw); }).detach();
        // The release comes only after the thread has started, so the descriptor always has
        // exactly one closer.
        fd.release();
    } catch (const std::system_error&) {
        // No thread to be had: `fd` closes here and the caller waits a little longer.
    }
}

}  // namespace karven::posix
