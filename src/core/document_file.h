// Reading a document file whole and writing it back safely. Pure file logic:
// results are values, the message handlers turn them into messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/memory_block.h"

namespace karven {

struct DocumentRecord;

// Attribute bits as the file-information bar shows them.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrArchive = 0x20;

// Loading reads in pieces of at most this many bytes.
inline constexpr std::size_t kReadPiece = 32767;

enum class FileError {
    None,
    NotFound,           // the name names nothing
    NotRegular,         // a directory, device, pipe or socket
    TooLarge,           // 4 GiB or more: the size does not fit in 32 bits
    NoMemory,           // the block could not be allocated
    ReadFailed,         // I/O error, or the file ended before its size was read
    OpenFailed,         // permission and the like; errnoValue tells
    WriteFailed,        // creating, writing or flushing the new version
    BackupFailed,       // the previous version could not be kept under the backup name
    BackupNameTooLong,  // the backup name would pass the file system's name limit
    ReplaceFailed       // the temporary file could not take the document's name
};

struct FileResult {
    FileError error = FileError::None;
    int errnoValue = 0;
    // A save that succeeded, but the folder holding the new name could not be
    // flushed: the change may not be on disk yet (errnoValue tells why).
    bool notFlushed = false;
    explicit operator bool() const { return error == FileError::None; }
};

// What a file of 4 GiB or more reads as, wherever it is refused.
inline constexpr const char* kTooLargeText = "File too large (4 GiB or more)";

// The reason for a failure in words (English, from the system where it can).
std::string describeFileError(const FileResult& result);

// DOS packing of a local time stamp.
std::uint16_t packDosDate(int year, int month, int day);
std::uint16_t packDosTime(int hours, int minutes, int seconds);

struct LoadedFile {
    FileResult result;
    BlockHandle block = 0;  // valid only on success; may be 0 for an empty file
    std::uint32_t size = 0;
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    std::uint32_t attributes = 0;
};

// Reads the whole file named `path` into a new block. A regular file that
// reports a size of 0 (as the kernel's own files do) is read to its end. On
// failure nothing stays allocated.
LoadedFile loadFile(const char* path);

// Loads the file named by the record's fileName into a new block, filling in
// fileAttributes, fileDate, fileTime and fileSize. Returns the block (0 for a
// failure or an empty file; `result` tells which).
BlockHandle LoadDocumentFile(DocumentRecord& record, FileResult* result = nullptr);

// Names used while saving `path`: the text after the last "." of the last
// path component (never its first character) is replaced; a component without
// such a dot gets the suffix appended to the whole name. A name that would
// equal `path` itself is made by appending instead.
std::string temporaryNameFor(std::string_view path);
std::string backupNameFor(std::string_view path);

// The start of the temporary names of one save of `path`: the temporary name
// without its "$$$", its stem shortened where the whole name ("T" or "B", six
// random letters and ".$$$" follow) would pass `nameMax` bytes.
std::string temporaryPrefixFor(std::string_view path, std::size_t nameMax);

// Writes `size` bytes under `path` so that a complete file of that name exists
// at every moment. Normally the bytes go to a temporary file of this save's
// own (created exclusively beside the file, locked while the save runs,
// flushed to disk), the previous version becomes the backup in one step (a
// hard link or a copy under a temporary name, renamed over the backup name)
// and the temporary file is renamed over the name once it is checked to be
// still ours. Where a new file would lose something of the old one (a second
// hard link, an owner the process cannot give, extended attributes) the
// previous version is copied to the backup and the file is rewritten in place.
// The new file keeps the old one's permissions, owner and group where the
// process may set them; set-user-id and set-group-id are kept only with both.
// A symbolic link is followed to its target and stays a link. Temporary files
// that a killed save left are removed by the next save of the same name. On a
// failure before the rename the file under `path` is untouched.
FileResult saveFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// Writes the record's fileSize bytes from hData under its fileName; 1 on success.
int WriteDocumentFile(const DocumentRecord& record, FileResult* result = nullptr);

}  // namespace karven
