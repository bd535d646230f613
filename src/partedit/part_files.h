// Files of the part-edit round trip: the private directory that holds the
// temporary copies of blocks, writing a block there, and reading the edited
// copy back. Pure (standard library and POSIX); every failure is a value
// that names the path it concerns.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "partedit/recognize.h"

namespace karven {

struct PartFileResult {
    int errnoValue = 0;  // 0 = success
    std::string path;    // the file or directory the result concerns
    explicit operator bool() const { return errnoValue == 0; }
    // "path: reason" (the system's words for the reason).
    std::string describe() const;
};

// Where the private directory is made: the first of TMP, TEMP and TMPDIR
// that is set and not empty, else "/tmp". Each argument may be null.
std::string temporaryBase(const char* tmp, const char* temp, const char* tmpdir);
// The same from the process environment.
std::string temporaryBaseFromEnvironment();

// `directory` + "/" + `name`, without doubling a "/" that ends `directory`.
std::string joinPath(std::string_view directory, std::string_view name);

// "~qltmpNN.EXT": the name of a document slot's temporary copy, so that
// every slot has a file of its own.
std::string temporaryFileName(int slot, std::string_view extension);

// A directory of mode 0700 made with a fresh random name under a base
// directory, holding the temporary copies of this run only; it goes with
// everything in it when the object is destroyed or remove() is called.
class PartTempDirectory {
  public:
    PartTempDirectory() = default;
    PartTempDirectory(const PartTempDirectory&) = delete;
    PartTempDirectory& operator=(const PartTempDirectory&) = delete;
    ~PartTempDirectory() { remove(); }

    // Makes the directory under `base` unless it already stands (it is made
    // anew if something removed it meanwhile).
    PartFileResult prepare(std::string_view base);
    const std::string& path() const { return path_; }
    // The path of a slot's temporary copy; the result names the path and is
    // EINVAL when the extension would lead out of the directory.
    PartFileResult fileFor(int slot, std::string_view extension) const;
    void remove();

  private:
    std::string path_;
};

// Writes `bytes` whole to a file of mode 0600 beside `path` and renames it
// over `path` (a file or link already of that name is replaced, a link never
// followed). On failure nothing is left under the name.
PartFileResult writeTemporaryFile(const std::string& path, std::span<const std::uint8_t> bytes);

// Deletes a temporary copy; a file that is already gone is no failure.
PartFileResult deleteTemporaryFile(const std::string& path);

// What a reload puts into the document: `bytes` replace as many bytes at
// `offset`, the start of the block.
struct PartReload {
    PartFileResult result;
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

// Reads the edited copy at `path` back over the block of kind `def` at
// `caret`, its length computed again from the current `data`. At most the
// block's length is read and never past the end of `data`: a shorter file
// replaces only the first bytes of the block, bytes of a longer one beyond
// the block are left unread, and the document's length never changes.
PartReload planReload(ByteView data, std::uint32_t caret, const PartEditDef& def,
                      const std::string& path);

}  // namespace karven
