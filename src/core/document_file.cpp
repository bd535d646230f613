#include "core/document_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "base/posix_io.h"
#include "core/document.h"
#include "core/document_bytes.h"

namespace karven {
namespace {

using posix::UniqueFd;

FileResult failure(FileError error, int errnoValue = errno) {
    return {error, errnoValue};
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

// ---- Temporary names ----

constexpr std::string_view kTemporarySuffix = ".$$$";
constexpr std::size_t kTokenLength = 6;
// A temporary name is the prefix, a kind letter, the token and the suffix.
constexpr std::size_t kTemporaryTail = 1 + kTokenLength + kTemporarySuffix.size();
constexpr char kNewVersion = 'T';
constexpr char kBackupCopy = 'B';

std::string randomToken() {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}() ^
                                           (static_cast<std::uint64_t>(::getpid()) << 32)};
    std::string token(kTokenLength, ' ');
    for (char& c : token) c = kLetters[generator() % kLetters.size()];
    return token;
}

std::string temporaryName(const std::string& prefix, char kind, std::string_view token) {
    return prefix + kind + std::string(token) + std::string(kTemporarySuffix);
}

bool isToken(std::string_view text) {
    return text.size() == kTokenLength && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c));
           });
}

std::size_t nameMaxOf(const std::string& directory) {
    const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

// Removes the temporary files that killed saves of the same name left in its
// folder. A new version's file goes when no live save holds its lock; a
// backup's temporary name only when its save's new version is gone as well
// (a live save may hold it as a plain link without a lock).
void removeAbandonedTemporaries(const std::string& prefix) {
    const std::string directory = posix::directoryOf(prefix);
    const std::string_view start = posix::lastComponent(prefix);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    std::vector<std::string> backups;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() != start.size() + kTemporaryTail || !name.starts_with(start) ||
            !name.ends_with(kTemporarySuffix))
            continue;
        const char kind = name[start.size()];
        const std::string_view token = name.substr(start.size() + 1, kTokenLength);
        if (!isToken(token)) continue;
        if (kind == kNewVersion) posix::removeIfAbandoned(directory + "/" + std::string(name));
        if (kind == kBackupCopy) backups.emplace_back(token);
    }
    ::closedir(dir);
    for (const std::string& token : backups) {
        struct stat st;
        if (::lstat(temporaryName(prefix, kNewVersion, token).c_str(), &st) == 0) continue;
        posix::removeIfAbandoned(temporaryName(prefix, kBackupCopy, token));
    }
}

// ---- Owner, group and permissions ----

// Gives `fd` (a new version or a copied backup) the owner, group and
// permissions of `original` as far as the process may. Set-user-id and
// set-group-id stay only when both owner and group are kept: never a
// privileged program made of somebody else's bytes. `kept` tells whether
// owner and group were kept; false when the file could not be changed.
bool takeOverOwnership(int fd, const struct stat& original, bool& kept) {
    struct stat now;
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_uid != original.st_uid || now.st_gid != original.st_gid) {
        const uid_t owner =
            now.st_uid != original.st_uid ? original.st_uid : static_cast<uid_t>(-1);
        if (::fchown(fd, owner, original.st_gid) != 0 && now.st_gid != original.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), original.st_gid);  // the group alone
        if (::fstat(fd, &now) != 0) return false;
    }
    kept = now.st_uid == original.st_uid && now.st_gid == original.st_gid;
    mode_t mode = original.st_mode & 07777;
    if (!kept) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    // After the change of owner, which clears those bits.
    return ::fchmod(fd, mode) == 0;
}

bool ownerCanBeKept(const struct stat& original) {
    const uid_t me = ::geteuid();
    return me == 0 || me == original.st_uid;
}

// A file whose bytes must change in place: a new file under its name would
// leave its other hard links with the old bytes, or drop its extended
// attributes (capabilities, access lists, labels), or change its owner.
bool mustRewriteInPlace(const std::string& target, const struct stat& original) {
    if (original.st_nlink > 1 || !ownerCanBeKept(original)) return true;
    const ssize_t names = ::listxattr(target.c_str(), nullptr, 0);
    return names > 0;
}

// ---- Keeping the previous version ----

// A name in the folder that stands for one save's backup until it is renamed
// over the backup name; removed again if the save stops before.
class PendingBackup {
  public:
    ~PendingBackup() {
        if (!linked_.empty()) ::unlink(linked_.c_str());
    }
    // Makes `name` a second name of `target`; false with errno set when the
    // file system cannot (then copy instead).
    bool link(const std::string& target, const std::string& name) {
        if (::link(target.c_str(), name.c_str()) != 0) return false;
        linked_ = name;
        return true;
    }
    // A copy of `target` under `name`, with the original's owner and
    // permissions where they can be kept; 0 or errno.
    int copy(const std::string& target, const std::string& name, const struct stat& original) {
        UniqueFd in(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!in.valid()) return errno;
        if (int error = copy_.create(name)) return error;
        std::vector<std::uint8_t> buffer(posix::kIoPiece);
        for (;;) {
            const posix::IoResult got = posix::readAll(in.get(), buffer.data(), buffer.size());
            if (got.error) return got.error;
            const posix::IoResult put = posix::writeAll(copy_.fd(), buffer.data(), got.done);
            if (put.error) return put.error;
            if (got.done < buffer.size()) break;
        }
        bool kept = false;
        if (!takeOverOwnership(copy_.fd(), original, kept)) return errno;
        return copy_.flush();
    }
    // Renames the pending name over `backup`; 0 or errno.
    int renameOver(const std::string& backup) {
        if (!linked_.empty()) {
            if (::rename(linked_.c_str(), backup.c_str()) != 0) return errno;
            // Where the backup name already held this file (another save made
            // it so just now), rename leaves both names: ours goes.
            ::unlink(linked_.c_str());
            linked_.clear();
            return 0;
        }
        return copy_.renameOver(backup);
    }

  private:
    std::string linked_;
    posix::TemporaryFile copy_;
};

// Keeps the current `target` under `backup` in one step: the backup name
// holds the older backup until the rename puts the new one there. The older
// backup stays open in `older` so that its blocks are freed after the save.
FileResult replaceBackup(const std::string& target, const std::string& backup,
                         const std::string& prefix, const std::string& token,
                         const struct stat& original, bool byCopy, UniqueFd& older) {
    const std::string pendingName = temporaryName(prefix, kBackupCopy, token);
    PendingBackup pending;
    if (byCopy || !pending.link(target, pendingName)) {
        switch (byCopy ? EPERM : errno) {
            case EXDEV:
            case EPERM:
            case EMLINK:
            case ENOTSUP:
            case ENOSYS:
                if (int error = pending.copy(target, pendingName, original))
                    return failure(FileError::BackupFailed, error);
                break;
            default:
                return failure(FileError::BackupFailed);
        }
    }
    older.reset(::open(backup.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (int error = pending.renameOver(backup)) return failure(FileError::BackupFailed, error);
    return {};
}

// ---- The two ways of writing the new version ----

struct SavePlan {
    std::string target;
    std::string backup;
    std::string prefix;
    std::string token;
    bool exists = false;
    bool keepBackup = false;
    struct stat original {};
};

// Flushes the folder, then lets the older backup go: its blocks are freed on
// another thread while the user carries on.
FileResult finish(const std::string& target, UniqueFd older) {
    FileResult result;
    if (int error = posix::syncDirectoryOf(target)) {
        result.notFlushed = true;
        result.errnoValue = error;
    }
    posix::closeInBackground(std::move(older));
    return result;
}

FileResult rewriteInPlace(const SavePlan& plan, const std::uint8_t* data, std::size_t size) {
    UniqueFd older;
    if (plan.keepBackup) {
        FileResult kept = replaceBackup(plan.target, plan.backup, plan.prefix, plan.token,
                                        plan.original, true, older);
        if (!kept) return kept;
    }
    UniqueFd out(::open(plan.target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!out.valid()) return failure(FileError::WriteFailed);
    struct stat st;
    if (::fstat(out.get(), &st) != 0) return failure(FileError::WriteFailed);
    if (st.st_dev != plan.original.st_dev || st.st_ino != plan.original.st_ino)
        return failure(FileError::WriteFailed, ESTALE);  // another file took the name meanwhile
    const posix::IoResult written = posix::writeAll(out.get(), data, size);
    if (written.error) return failure(FileError::WriteFailed, written.error);
    if (::ftruncate(out.get(), static_cast<off_t>(size)) != 0 || ::fsync(out.get()) != 0)
        return failure(FileError::WriteFailed);
    if (int error = out.close()) return failure(FileError::WriteFailed, error);
    return finish(plan.target, std::move(older));
}

// Writes the new version under a temporary name; `inPlace` is set when the
// owner turned out not to be settable after all.
FileResult writeNewVersion(SavePlan& plan, const std::uint8_t* data, std::size_t size,
                           bool& inPlace) {
    posix::TemporaryFile file;
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        plan.token = randomToken();
        error = file.create(temporaryName(plan.prefix, kNewVersion, plan.token));
    }
    if (error) return failure(FileError::WriteFailed, error);
    if ((error = file.write(data, size)) != 0) return failure(FileError::WriteFailed, error);
    if (plan.exists) {
        bool kept = false;
        if (!takeOverOwnership(file.fd(), plan.original, kept))
            return failure(FileError::WriteFailed);
        struct stat now;
        if (::fstat(file.fd(), &now) == 0 && now.st_uid != plan.original.st_uid) {
            inPlace = true;  // the file is discarded on the way out
            return {};
        }
    } else if (::fchmod(file.fd(), 0666 & ~posix::creationMask()) != 0) {
        return failure(FileError::WriteFailed);
    }
    if ((error = file.flush()) != 0) return failure(FileError::WriteFailed, error);
    // The file stays open, and so locked, until the rename: a save that
    // starts meanwhile must not take it for a killed save's file.
    UniqueFd older;
    if (plan.keepBackup) {
        FileResult kept = replaceBackup(plan.target, plan.backup, plan.prefix, plan.token,
                                        plan.original, false, older);
        if (!kept) return kept;
    }
    if ((error = file.renameOver(plan.target)) != 0)
        return failure(FileError::ReplaceFailed, error);
    return finish(plan.target, std::move(older));
}
}  // namespace

std::string describeFileError(const FileResult& result) {
    static constexpr posix::ErrorText<FileError> kTexts[] = {
        {FileError::None, "", false},
        {FileError::NotFound, "No such file or directory", false},
        {FileError::NotRegular, "Not a regular file", false},
        {FileError::TooLarge, kTooLargeText, false},
        {FileError::NoMemory, "Not enough memory", false},
        {FileError::BackupNameTooLong, "The backup name is longer than the file system allows",
         false},
        {FileError::ReadFailed, "The file ended before all of it was read", true},
    };
    return posix::describeError<FileError>(result.error, result.errnoValue, kTexts,
                                           "Unknown error");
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
    UniqueFd fd(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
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
    // O_NONBLOCK only kept the open from hanging on a FIFO.
    ::fcntl(fd.get(), F_SETFL, 0);
    std::string unsized;
    if (st.st_size == 0) {
        // The kernel's own files report no size but have content.
        if (int error = posix::readToEnd(fd.get(), unsized, UINT32_MAX)) {
            loaded.result = failure(error == EFBIG ? FileError::TooLarge : FileError::ReadFailed,
                                    error == EFBIG ? 0 : error);
            return loaded;
        }
        st.st_size = static_cast<off_t>(unsized.size());
    }
    if (static_cast<std::uint64_t>(st.st_size) > UINT32_MAX) {
        loaded.result = failure(FileError::TooLarge, 0);
        return loaded;
    }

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
    if (!unsized.empty()) {
        std::memcpy(lockBlock(block), unsized.data(), unsized.size());
    } else {
        const posix::IoResult got =
            posix::readAll(fd.get(), lockBlock(block), loaded.size, kReadPiece);
        if (got.error || got.done < loaded.size) {  // short: the file shrank meanwhile
            loaded.result = failure(FileError::ReadFailed, got.error);
            freeBlock(block);
            return loaded;
        }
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

std::string temporaryPrefixFor(std::string_view path, std::size_t nameMax) {
    std::string name = temporaryNameFor(path);
    name.resize(name.size() - 3);  // the "$$$"
    const std::size_t start = name.size() - posix::lastComponent(name).size();
    const std::size_t stem = name.size() - 1 - start;  // before the final "."
    const std::size_t room = nameMax > kTemporaryTail + 2 ? nameMax - kTemporaryTail - 1 : 1;
    if (stem > room) name.erase(start + room, stem - room);
    return name;
}

FileResult saveFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    SavePlan plan;
    if (!resolveTarget(path, plan.target)) return failure(FileError::WriteFailed);
    plan.exists = ::stat(plan.target.c_str(), &plan.original) == 0;
    if (plan.exists && !S_ISREG(plan.original.st_mode)) return failure(FileError::NotRegular, 0);

    const std::size_t nameMax = nameMaxOf(posix::directoryOf(plan.target));
    plan.backup = backupNameFor(plan.target);
    plan.keepBackup = plan.exists && plan.backup != plan.target;
    if (plan.keepBackup && posix::lastComponent(plan.backup).size() > nameMax)
        return failure(FileError::BackupNameTooLong, ENAMETOOLONG);
    plan.prefix = temporaryPrefixFor(plan.target, nameMax);
    removeAbandonedTemporaries(plan.prefix);

    bool inPlace = plan.exists && mustRewriteInPlace(plan.target, plan.original);
    if (!inPlace) {
        FileResult written = writeNewVersion(plan, data, size, inPlace);
        if (!inPlace) return written;
    }
    plan.token = randomToken();
    return rewriteInPlace(plan, data, size);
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
