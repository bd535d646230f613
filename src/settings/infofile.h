// The information file: where it lives, reading it into the settings and the
// part-edit table at start-up, and rewriting its parameter section while
// every other line stays as it was. Results are values; the caller beeps and
// shows the message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace karven {

// `karvenIni` when non-empty, else karven/karven.ini under `xdgConfigHome`
// (only an absolute one counts), else .config/karven/karven.ini under `home`.
// Empty when none of them gives a place.
std::string infoFilePath(std::string_view karvenIni, std::string_view xdgConfigHome,
                         std::string_view home);
// The same, from $KARVEN_INI, $XDG_CONFIG_HOME and $HOME.
std::string infoFilePathFromEnvironment();

// The temporary name the information file is written under: the path with
// the last three characters of its last component replaced by "~in", or "~in"
// appended where the component is that short or already ends so. Never the
// file itself, always in its folder; empty for a path that names no file.
std::string tempInfoPath(std::string_view infoPath);

// ---- Reading ----

struct InfoReadResult {
    bool found = false;          // the file existed and was read
    bool arenaOverflow = false;  // a field or value-name line found the arena full
};

// Resets `startup`, appSettings' language and the part-edit table, then
// applies the text of an information file: fills `startup`, appSettings and
// partEditTable.
InfoReadResult applyInfoText(std::string_view text, StartupSettings& startup);

// The same from a file; a missing or unreadable file leaves the defaults.
InfoReadResult readInfoFile(const std::string& path, StartupSettings& startup);

// ---- Writing ----

struct FramePlacement {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
};

// Everything the parameter section records.
struct InfoSnapshot {
    AppSettings settings;
    FramePlacement frame;
    bool kanji = false;
    bool menuBar = true;
    bool fileInfo = true;
    bool fileDetail = true;
};

// appSettings and the four check marks (optionMarks()) with the frame's
// current screen rectangle.
InfoSnapshot takeInfoSnapshot(const FramePlacement& frame);

// The value lines of the parameter section, each ending in CR LF.
std::string buildParameterBlock(const InfoSnapshot& snapshot);

// The new text of the file: `oldText` (nullopt when there is no file) copied
// through with its parameter section's value lines replaced by `block`.
// Lines end at LF, whatever their length, and are told apart by their text
// without the line end (CR LF or LF) up to a NUL byte, as applyInfoText
// reads them; so applyInfoText reads the result as it read `oldText`, except
// for the values of the block.
std::string rewriteInfoText(std::optional<std::string_view> oldText, std::string_view block);

enum class InfoWriteError {
    None,
    NoPath,         // no place for the file could be derived
    MakeDirFailed,  // the folder of the file could not be created
    CreateFailed,   // the temporary file could not be created
    ReadFailed,     // the existing file exists but could not be read whole
    WriteFailed,    // writing, flushing or closing the temporary file
    ReplaceFailed   // the temporary file could not take the file's name
};

struct InfoWriteResult {
    InfoWriteError error = InfoWriteError::None;
    int errnoValue = 0;
    explicit operator bool() const { return error == InfoWriteError::None; }
};

// Rewrites the file at `path` through its temporary file. On failure the
// temporary file is removed and the file is left as it was.
InfoWriteResult writeInfoFile(const std::string& path, const InfoSnapshot& snapshot);

}  // namespace karven
