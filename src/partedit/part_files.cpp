#include "partedit/part_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/posix_io.h"

namespace karven {
namespace {

PartFileResult failure(int errnoValue, std::string path) {
    return {errnoValue ? errnoValue : EIO, std::move(path)};
}

bool isOurDirectory(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

std::string PartFileResult::describe() const {
    if (errnoValue == 0) return path;
    return path + ": " + std::strerror(errnoValue);
}

std::string temporaryBase(const char* tmp, const char* temp, const char* tmpdir) {
    for (const char* value : {tmp, temp, tmpdir}) {
        if (value && *value) return value;
    }
    return "/tmp";
}

std::string temporaryBaseFromEnvironment() {
    return temporaryBase(std::getenv("TMP"), std::getenv("TEMP"), std::getenv("TMPDIR"));
}

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path.append(name);
}

std::string temporaryFileName(int slot, std::string_view extension) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", slot);
    return std::string("~qltmp") + number + "." + std::string(extension);
}

PartFileResult PartTempDirectory::prepare(std::string_view base) {
    if (!path_.empty() && isOurDirectory(path_)) return {0, path_};
    path_.clear();
    std::string pattern = joinPath(base, "karven-XXXXXX");
    // mkdtemp makes the directory with mode 0700 and a name nobody else holds.
    if (!::mkdtemp(pattern.data())) return failure(errno, joinPath(base, ""));
    path_ = pattern;
    return {0, path_};
}

PartFileResult PartTempDirectory::fileFor(int slot, std::string_view extension) const {
    const std::string path = joinPath(path_, temporaryFileName(slot, extension));
    if (extension.find('/') != std::string_view::npos ||
        extension.find('\0') != std::string_view::npos) {
        return {EINVAL, path};
    }
    return {0, path};
}

void PartTempDirectory::remove() {
    if (path_.empty()) return;
    // Only plain entries are made inside: delete them, then the directory.
    if (DIR* dir = ::opendir(path_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            ::unlink(joinPath(path_, name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(path_.c_str());
    path_.clear();
}

PartFileResult writeTemporaryFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Written beside under a hidden name, which no slot's file can have, and
    // renamed over `path`: the editor never sees a part of the block, and a
    // link planted under the name is replaced, not followed.
    const std::string beside =
        joinPath(posix::directoryOf(path), "." + std::string(posix::lastComponent(path)));
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const posix::ReplaceResult written = posix::replaceFile(path, beside, text, 0600);
    if (!written.replaced()) {
        ::unlink(path.c_str());  // no earlier copy is taken for this one
        return failure(written.error, path);
    }
    return {0, path};
}

PartFileResult deleteTemporaryFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return failure(errno, path);
    return {0, path};
}

PartReload planReload(ByteView data, std::uint32_t caret, const PartEditDef& def,
                      const std::string& path) {
    PartReload reload;
    reload.result.path = path;
    reload.offset = caret;
    const std::int64_t size = static_cast<std::int64_t>(data.size());
    const std::int64_t stored = storedBlockLength(data, caret, def).value_or(0);
    // The reload itself may have changed the size field: clip to the end.
    const std::int64_t room = std::max<std::int64_t>(0, size - std::int64_t(caret));
    const std::size_t wanted = static_cast<std::size_t>(std::clamp<std::int64_t>(stored, 0, room));

    const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        reload.result = failure(errno, path);
        return reload;
    }
    reload.bytes.resize(wanted);
    // A short read is no error: the editor shortened the file.
    const posix::IoResult got = posix::readAll(fd.get(), reload.bytes.data(), wanted);
    if (got.error) reload.result = failure(got.error, path);
    const std::size_t done = got.done;
    reload.bytes.resize(reload.result ? done : 0);
    return reload;
}

}  // namespace karven
