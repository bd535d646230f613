#include "core/document_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "core/document.h"
#include "core/document_bytes.h"

namespace karven {
namespace {

constexpr std::size_t kWritePiece = std::size_t{1} << 20;

FileResult failure(FileError error, int errnoValue = errno) {
    return {error, errnoValue};
}

// Closes a descriptor on every path out of a function.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the result: a failed close can mean lost data.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool readWhole(int fd, std::uint8_t* data, std::size_t size, FileResult& result) {
    std::size_t done = 0;
    while (done < size) {
        std::size_t piece = size - done < kReadPiece ? size - done : kReadPiece;
        ssize_t got = ::read(fd, data + done, piece);
        if (got < 0) {
            if (errno == EINTR) continue;
            result = failure(FileError::ReadFailed);
            return false;
        }
        if (got == 0) {  // the file became shorter than its size said
            result = failure(FileError::ReadFailed, 0);
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool writeWhole(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // Pieces of 1 MiB keep each call short and the kernel's write-back steady.
        const std::size_t piece = std::min<std::size_t>(size - done, kWritePiece);
        ssize_t put = ::write(fd, data + done, piece);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::uint32_t attributesOf(const char* path, const struct stat& st) {
    std::uint32_t attributes = 0;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttrReadOnly;
    const char* slash = std::strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    if (base[0] == '.') attributes |= kAttrHidden;
    return attributes;
}

// Position of the dot that starts the extension of the last path component,
// or npos. The component's first character is never taken as the dot.
std::size_t extensionDot(std::string_view path) {
    std::size_t slash = path.rfind('/');
    std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= start) return std::string_view::npos;
    return dot;
}

std::string withExtension(std::string_view path, std::string_view extension) {
    std::size_t dot = extensionDot(path);
    std::string name = dot == std::string_view::npos
                           ? std::string(path) + "." + std::string(extension)
                           : std::string(path.substr(0, dot + 1)) + std::string(extension);
    if (name == path) name = std::string(path) + "." + std::string(extension);
    return name;
}

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool syncDirectory(const std::string& path) {
    Descriptor dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return false;
    // Some file systems cannot flush a directory; the rename is still done.
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

// Removes whatever non-directory stands under `name` (a stale temporary file
// or a planted link: unlinking a link never touches its target).
bool removeStale(const std::string& name) {
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

// Creates `name` exclusively, never through a symbolic link, readable by the
// owner only.
int createExclusive(const std::string& name) {
    if (!removeStale(name)) return -1;
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool copyFile(const std::string& from, const std::string& to, mode_t mode) {
    Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    Descriptor out(createExclusive(to));
    if (out.get() < 0) return false;
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[1 << 20]);
    for (;;) {
        ssize_t got = ::read(in.get(), buffer.get(), 1 << 20);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (got == 0) {
            bool ok =
                ::fchmod(out.get(), mode & 07777) == 0 && ::fsync(out.get()) == 0 && out.close();
            if (!ok) ::unlink(to.c_str());
            return ok;
        }
        if (!writeWhole(out.get(), buffer.get(), static_cast<std::size_t>(got))) break;
    }
    int saved = errno;
    ::unlink(to.c_str());
    errno = saved;
    return false;
}

// Keeps the current file `target` under `backup` without moving it away.
bool makeBackup(const std::string& target, const std::string& backup, mode_t mode) {
    if (!removeStale(backup)) return false;
    if (::link(target.c_str(), backup.c_str()) == 0) return true;
    switch (errno) {
        case EXDEV:
        case EPERM:
        case EMLINK:
        case ENOTSUP:
        case ENOSYS:
            return copyFile(target, backup, mode);
        default:
            return false;
    }
}

mode_t currentUmask() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The file a save must replace: the target of a symbolic link, so that the
// link stays a link.
bool resolveTarget(const std::string& path, std::string& target) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        target = path;
        return true;
    }
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) return false;  // a dangling link
    target = resolved;
    return true;
}

}  // namespace

std::string describeFileError(const FileResult& result) {
    switch (result.error) {
        case FileError::None:
            return "";
        case FileError::NotFound:
            return "No such file or directory";
        case FileError::NotRegular:
            return "Not a regular file";
        case FileError::TooLarge:
            return "File too large (4 GiB or more)";
        case FileError::NoMemory:
            return "Not enough memory";
        case FileError::ReadFailed:
            return result.errnoValue ? std::strerror(result.errnoValue)
                                     : "The file ended before all of it was read";
        default:
            return result.errnoValue ? std::strerror(result.errnoValue) : "Unknown error";
    }
}

std::uint16_t packDosDate(int year, int month, int day) {
    if (year < 1980) return (1 << 5) | 1;  // 1980-01-01: the earliest date the packing holds
    if (year > 2107) year = 2107;
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

std::uint16_t packDosTime(int hours, int minutes, int seconds) {
    return static_cast<std::uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

LoadedFile loadFile(const char* path) {
    LoadedFile loaded;
    Descriptor fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        loaded.result = failure(errno == ENOENT ? FileError::NotFound : FileError::OpenFailed);
        return loaded;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        loaded.result = failure(FileError::ReadFailed);
        return loaded;
    }
    if (!S_ISREG(st.st_mode)) {
        loaded.result = failure(FileError::NotRegular, 0);
        return loaded;
    }
    if (static_cast<std::uint64_t>(st.st_size) > UINT32_MAX) {
        loaded.result = failure(FileError::TooLarge, 0);
        return loaded;
    }
    // O_NONBLOCK only kept the open from hanging on a FIFO.
    ::fcntl(fd.get(), F_SETFL, 0);

    std::tm local{};
    ::localtime_r(&st.st_mtime, &local);
    loaded.date = packDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    loaded.time = packDosTime(local.tm_hour, local.tm_min, local.tm_sec);
    loaded.attributes = attributesOf(path, st);
    loaded.size = static_cast<std::uint32_t>(st.st_size);

    if (loaded.size == 0) return loaded;  // an empty document has no block
    BlockHandle block = allocateBlock(loaded.size);
    if (!block) {
        loaded.result = failure(FileError::NoMemory, ENOMEM);
        return loaded;
    }
    if (!readWhole(fd.get(), lockBlock(block), loaded.size, loaded.result)) {
        freeBlock(block);
        return loaded;
    }
    loaded.block = block;
    return loaded;
}

BlockHandle LoadDocumentFile(DocumentRecord& record, FileResult* result) {
    LoadedFile loaded = loadFile(record.fileName);
    if (result) *result = loaded.result;
    if (!loaded.result) return 0;
    record.fileAttributes = loaded.attributes;
    record.fileDate = loaded.date;
    record.fileTime = loaded.time;
    adoptBytes(record, loaded.block, loaded.size);
    return loaded.block;
}

std::string temporaryNameFor(std::string_view path) {
    return withExtension(path, "$$$");
}
std::string backupNameFor(std::string_view path) {
    return withExtension(path, "BAK");
}

FileResult saveFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::string target;
    if (!resolveTarget(path, target)) return failure(FileError::WriteFailed);
    const std::string temporary = temporaryNameFor(target);
    const std::string backup = backupNameFor(target);

    struct stat original;
    const bool exists = ::stat(target.c_str(), &original) == 0;
    if (exists && !S_ISREG(original.st_mode)) return failure(FileError::NotRegular, 0);

    Descriptor out(createExclusive(temporary));
    if (out.get() < 0) return failure(FileError::WriteFailed);
    auto abandon = [&](FileError error) {
        FileResult result = failure(error);
        if (out.get() >= 0) out.close();
        ::unlink(temporary.c_str());
        return result;
    };
    if (!writeWhole(out.get(), data, size) || ::fsync(out.get()) != 0)
        return abandon(FileError::WriteFailed);

    // The new file takes over the old one's permissions (and group, where the
    // process may set it); a new file gets what the umask allows.
    mode_t mode = exists ? original.st_mode & 07777 : (0666 & ~currentUmask());
    if (exists && original.st_gid != ::getegid()) {
        if (::fchown(out.get(), static_cast<uid_t>(-1), original.st_gid) != 0) {
            mode &= ~static_cast<mode_t>(S_ISGID);  // never hand out setgid for another group
        }
    }
    if (::fchmod(out.get(), mode) != 0) return abandon(FileError::WriteFailed);
    if (!out.close()) return abandon(FileError::WriteFailed);

    if (exists && backup != target && !makeBackup(target, backup, original.st_mode))
        return abandon(FileError::BackupFailed);
    if (::rename(temporary.c_str(), target.c_str()) != 0) return abandon(FileError::ReplaceFailed);
    if (!syncDirectory(target)) return failure(FileError::ReplaceFailed);
    return {};
}

int WriteDocumentFile(const DocumentRecord& record, FileResult* result) {
    static const std::uint8_t kEmpty = 0;
    const std::span<const std::uint8_t> bytes = documentBytes(record);
    FileResult written =
        bytes.size() == record.fileSize
            ? saveFile(record.fileName, bytes.empty() ? &kEmpty : bytes.data(), bytes.size())
            : FileResult{FileError::WriteFailed, 0};
    if (result) *result = written;
    return written ? 1 : 0;
}

}  // namespace karven
