#include "settings/infofile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/charclass.h"
#include "base/posix_io.h"
#include "settings/partedit_defs.h"

namespace karven {

// ---- Paths ----

std::string infoFilePath(std::string_view karvenIni, std::string_view xdgConfigHome,
                         std::string_view home) {
    if (!karvenIni.empty()) return std::string(karvenIni);
    // A relative $XDG_CONFIG_HOME is invalid by the base-directory rules and
    // would make the place depend on the working directory.
    if (!xdgConfigHome.empty() && xdgConfigHome.front() == '/') {
        return std::string(xdgConfigHome) + "/karven/karven.ini";
    }
    if (!home.empty()) return std::string(home) + "/.config/karven/karven.ini";
    return {};
}

std::string infoFilePathFromEnvironment() {
    auto env = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value ? std::string_view(value) : std::string_view();
    };
    return infoFilePath(env("KARVEN_INI"), env("XDG_CONFIG_HOME"), env("HOME"));
}

std::string tempInfoPath(std::string_view infoPath) {
    constexpr std::string_view kMark = "~in";
    const std::size_t component = posix::lastComponent(infoPath).size();
    if (component == 0) return {};
    // The last three characters are replaced only inside the last component,
    // and only where that changes the name: the temporary file must stay in
    // the folder and must never be the information file itself.
    std::string temp(infoPath);
    if (component > kMark.size() && !infoPath.ends_with(kMark))
        temp.resize(temp.size() - kMark.size());
    temp += kMark;
    return temp;
}

namespace {

// ---- Lines and normalisation ----

// The next line of `rest`, through its LF (the last line may have none).
// Reader and writer both take the file in these lines, whatever their length.
std::string_view nextLine(std::string_view& rest) {
    std::size_t newline = rest.find('\n');
    std::size_t length = newline == std::string_view::npos ? rest.size() : newline + 1;
    std::string_view line = rest.substr(0, length);
    rest.remove_prefix(length);
    return line;
}

// What a line says: without its line end (CR LF or a lone LF) and only up to
// its first NUL byte. Every decision on a line, the reader's and the
// writer's, looks at this text.
std::string_view lineContent(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(line.ends_with("\r\n") ? 2 : 1);
    return line.substr(0, line.find('\0'));
}

constexpr std::string_view kParameterHeader = "[PARAMETER]";
constexpr std::string_view kEditHeader = "[EDIT:";

bool isSectionHeader(std::string_view content) {
    return content.starts_with('[');
}
bool isParameterHeader(std::string_view content) {
    return content.starts_with(kParameterHeader);
}
bool isComment(std::string_view content) {
    return content.starts_with(';');
}

// Quotes keep case and blanks; outside them blanks go, letters are raised
// and ";" starts a remark. Double-byte characters pass untouched.
std::string normalise(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    bool quoting = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (isLeadByte(c)) {
            out += line[i];
            if (i + 1 < line.size()) out += line[++i];
            continue;
        }
        if (c < 32) continue;
        if (c == '"') {
            quoting = !quoting;
            continue;
        }
        if (quoting) {
            out += static_cast<char>(c);
            continue;
        }
        if (c == ';') break;
        if (c == ' ') continue;
        out += static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    return out;
}

// ---- Formatted input: leading white space, an optional sign, digits ----

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a number at `pos` and moves `pos` past it. Values beyond 32 bits are
// clamped rather than wrapped.
std::optional<std::int32_t> scanNumber(std::string_view s, std::size_t& pos, bool hex) {
    std::size_t i = pos;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const int base = hex ? 16 : 10;
    if (hex && i + 2 < s.size() && s[i] == '0' && (s[i + 1] == 'X' || s[i + 1] == 'x') &&
        hexDigit(s[i + 2]) >= 0) {
        i += 2;
    }
    std::size_t start = i;
    std::uint64_t value = 0;
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : 0x80000000ull;
    for (; i < s.size(); ++i) {
        int digit = hexDigit(s[i]);
        if (digit < 0 || digit >= base) break;
        value = value * base + static_cast<std::uint64_t>(digit);
        if (value > limit) value = limit;
    }
    if (i == start) return std::nullopt;
    pos = i;
    if (hex) {
        // Hexadecimal input converts through unsigned: "-1" and "FFFFFFFF" agree.
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        if (negative) bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }
    if (negative) return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    return static_cast<std::int32_t>(value > 0x7FFFFFFFull ? 0x7FFFFFFFull : value);
}

std::optional<std::int32_t> scanDecimal(std::string_view s) {
    std::size_t pos = 0;
    return scanNumber(s, pos, false);
}

std::optional<std::int32_t> scanHex(std::string_view s) {
    std::size_t pos = 0;
    return scanNumber(s, pos, true);
}

// Length of the longest start of `value` that has at most `maxChars`
// characters and `maxBytes` bytes and ends on a character boundary: a
// double-byte character is kept whole or not at all, and a lead byte with
// nothing after it is dropped (written back inside quotes it would take the
// closing quote as its second half).
std::size_t wholeCharacters(std::string_view value, std::size_t maxChars, std::size_t maxBytes) {
    std::size_t kept = 0;
    for (std::size_t chars = 0; chars < maxChars && kept < value.size(); ++chars) {
        std::size_t step = isLeadByte(static_cast<unsigned char>(value[kept])) ? 2 : 1;
        if (kept + step > value.size() || kept + step > maxBytes) break;
        kept += step;
    }
    return kept;
}

// Copies at most `width` bytes, whole characters only, into `field`, which
// holds width + 1.
void copyText(char* field, std::size_t width, std::string_view value) {
    std::size_t length = wholeCharacters(value, width, width);
    if (length > 0) std::memcpy(field, value.data(), length);
    field[length] = '\0';
}

// The face name field holds 31 bytes and its terminator.
void copyFaceName(char (&field)[32], std::string_view value) {
    copyText(field, sizeof field - 1, value);
}

// ---- Parameter keys ----

struct ReadTarget {
    StartupSettings& startup;
    AppSettings& settings;
};

void setIfRead(std::int32_t& field, std::optional<std::int32_t> value) {
    if (value) field = *value;
}

void readWindow(std::string_view value, ReadTarget& t) {
    std::int32_t* fields[] = {&t.startup.windowX, &t.startup.windowY, &t.startup.windowWidth,
                              &t.startup.windowHeight};
    std::size_t pos = 0;
    for (std::size_t n = 0; n < std::size(fields); ++n) {
        if (n > 0) {
            if (pos >= value.size() || value[pos] != ',') return;
            ++pos;
        }
        std::optional<std::int32_t> number = scanNumber(value, pos, false);
        if (!number) return;
        *fields[n] = *number;
    }
}

struct ParameterKey {
    std::string_view key;  // with its "="
    void (*apply)(std::string_view value, ReadTarget& t);
};

// Tried in this order; the first key that starts the line wins. The flag keys
// only switch one way, so a repeated key cannot undo an earlier one.
constexpr ParameterKey kParameterKeys[] = {
    {"WINDOW=", readWindow},
    {"REDNUM=",
     [](std::string_view v, ReadTarget& t) { setIfRead(t.settings.redByte, scanHex(v)); }},
    {"BLUENUM=",
     [](std::string_view v, ReadTarget& t) { setIfRead(t.settings.blueByte, scanHex(v)); }},
    {"GREENNUM=",
     [](std::string_view v, ReadTarget& t) { setIfRead(t.settings.greenByte, scanHex(v)); }},
    {"KANJI=",
     [](std::string_view v, ReadTarget& t) {
         if (!v.empty() && v[0] == 'T') t.startup.kanji = 1;
     }},
    {"MENUBAR=",
     [](std::string_view v, ReadTarget& t) {
         if (!v.empty() && v[0] == 'F') t.startup.menuBar = 0;
     }},
    {"FILEINFO=",
     [](std::string_view v, ReadTarget& t) {
         if (!v.empty() && v[0] == 'F') t.startup.fileInfo = 0;
     }},
    {"FILEDETAIL=",
     [](std::string_view v, ReadTarget& t) {
         if (!v.empty() && v[0] == 'F') t.startup.fileDetail = 0;
     }},
    {"INIT=",
     [](std::string_view v, ReadTarget& t) { setIfRead(t.startup.initMarker, scanDecimal(v)); }},
    {"FONTNAME=",
     [](std::string_view v, ReadTarget& t) { copyFaceName(t.settings.displayFont.faceName, v); }},
    {"FONTHEIGHT=",
     [](std::string_view v, ReadTarget& t) {
         setIfRead(t.settings.displayFont.height, scanDecimal(v));
     }},
    {"FONTWIDTH=", [](std::string_view v,
                      ReadTarget& t) { setIfRead(t.settings.displayFont.width, scanDecimal(v)); }},
    {"FONTWEIGHT=",
     [](std::string_view v, ReadTarget& t) {
         setIfRead(t.settings.displayFont.weight, scanDecimal(v));
     }},
    {"FONTITALIC=",
     [](std::string_view v, ReadTarget& t) {
         t.settings.displayFont.italic = static_cast<std::uint8_t>(scanDecimal(v).value_or(0));
     }},
    {"LANGUAGE=",
     [](std::string_view v, ReadTarget& t) {
         if (v.starts_with("JAPANESE")) t.settings.language = 0;
     }},
};

// ---- Part-edit sections ----

struct EditKey {
    std::string_view key;
    void (*apply)(std::string_view value, PartEditDef& def);
};

constexpr EditKey kEditKeys[] = {
    {"EXTENSION=",
     [](std::string_view v, PartEditDef& d) { copyText(d.extension, kPartEditExtensionChars, v); }},
    {"KEYPOSITION=",
     [](std::string_view v, PartEditDef& d) { d.keyPosition = scanDecimal(v).value_or(0); }},
    {"KEY=", [](std::string_view v, PartEditDef& d) { copyText(d.key, kPartEditKeyChars, v); }},
    {"EDITER=",
     [](std::string_view v, PartEditDef& d) { copyText(d.editor, kPartEditEditorChars, v); }},
    {"SIZEPOSITION=",
     [](std::string_view v, PartEditDef& d) { d.sizePosition = scanDecimal(v).value_or(0); }},
    {"SIZETYPE=",
     [](std::string_view v, PartEditDef& d) { d.sizeType = !v.empty() && v[0] == 'D' ? 4 : 2; }},
    {"SIZEOFFSET=",
     [](std::string_view v, PartEditDef& d) { d.sizeOffset = scanDecimal(v).value_or(0); }},
};

std::int32_t widthOfLetter(char letter) {
    switch (letter) {
        case 'D':
        case 'd':
            return 4;
        case 'W':
        case 'w':
            return 2;
        default:
            return 1;
    }
}

// "@label:offset,W". Returns false when the arena could not hold it.
bool readFieldLine(std::string_view line, PartEditDef& def) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    HeaderField* field = partEditPool.newField(line.substr(1, colon - 1));
    if (!field) return false;
    HeaderField** tail = &def.fields;
    while (*tail) tail = &(*tail)->next;
    *tail = field;
    std::size_t comma = line.find(',', colon + 1);
    if (comma == std::string_view::npos) return true;
    field->offset = scanDecimal(line.substr(colon + 1, comma - colon - 1)).value_or(0);
    field->width = widthOfLetter(comma + 1 < line.size() ? line[comma + 1] : '\0');
    ++def.fieldCount;
    return true;
}

// "%value:text", attached to the definition's last field.
bool readValueNameLine(std::string_view line, PartEditDef& def) {
    if (!def.fields) return true;
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;
    ValueName* entry = partEditPool.newValueName(line.substr(colon + 1));
    if (!entry) return false;
    entry->value = scanDecimal(line.substr(1, colon - 1)).value_or(0);
    HeaderField* last = def.fields;
    while (last->next) last = last->next;
    ValueName** tail = &last->valueNames;
    while (*tail) tail = &(*tail)->next;
    *tail = entry;
    return true;
}

enum class Section { None, Parameter, Edit };

}  // namespace

InfoReadResult applyInfoText(std::string_view text, StartupSettings& startup) {
    startup = StartupSettings{};
    appSettings.language = 1;
    resetPartEditTable();

    InfoReadResult result;
    ReadTarget target{startup, appSettings};
    Section section = Section::None;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::string_view line = lineContent(nextLine(rest));
        if (line.empty() || isComment(line)) continue;

        if (isSectionHeader(line)) {
            if (line.starts_with(kEditHeader) &&
                partEditCount < static_cast<std::int32_t>(kMaxPartEditDefs)) {
                // The header's last character closes it, whatever it is.
                std::string_view name = line.substr(0, line.size() - 1);
                name.remove_prefix(std::min(name.size(), kEditHeader.size()));
                PartEditDef& def = partEditTable[partEditCount];
                std::size_t length = wholeCharacters(name, kPartEditNameChars, sizeof def.name - 1);
                std::memcpy(def.name, name.data(), length);
                def.name[length] = '\0';
                ++partEditCount;
                section = Section::Edit;
            } else {
                section = isParameterHeader(line) ? Section::Parameter : Section::None;
            }
            continue;
        }
        if (section == Section::None) continue;

        std::string value = normalise(line);
        std::string_view normal = value;
        if (section == Section::Parameter) {
            for (const ParameterKey& key : kParameterKeys) {
                if (normal.starts_with(key.key)) {
                    key.apply(normal.substr(key.key.size()), target);
                    break;
                }
            }
            continue;
        }

        PartEditDef& def = partEditTable[partEditCount - 1];
        if (!partEditPool.full() && normal.starts_with('@')) {
            if (!readFieldLine(normal, def)) result.arenaOverflow = true;
            continue;
        }
        if (!partEditPool.full() && normal.starts_with('%')) {
            if (!readValueNameLine(normal, def)) result.arenaOverflow = true;
            continue;
        }
        for (const EditKey& key : kEditKeys) {
            if (normal.starts_with(key.key)) {
                key.apply(normal.substr(key.key.size()), def);
                break;
            }
        }
    }
    return result;
}

namespace {

// ---- Whole-file reading ----

struct FileText {
    bool exists = false;
    int errnoValue = 0;  // non-zero when an existing file could not be read whole
    std::string bytes;
    mode_t mode = 0;
};

FileText loadFile(const std::string& path) {
    FileText file;
    // Non-blocking, so that a pipe under the name cannot stall start-up.
    const posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        if (errno != ENOENT) {
            file.exists = true;
            file.errnoValue = errno;
        }
        return file;
    }
    file.exists = true;
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        file.errnoValue = errno;
    } else if (!S_ISREG(st.st_mode)) {
        file.errnoValue = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    } else {
        file.mode = st.st_mode & 07777;
        file.errnoValue = posix::readToEnd(fd.get(), file.bytes);
    }
    return file;
}

}  // namespace

InfoReadResult readInfoFile(const std::string& path, StartupSettings& startup) {
    FileText file = path.empty() ? FileText{} : loadFile(path);
    bool readable = file.exists && file.errnoValue == 0;
    InfoReadResult result = applyInfoText(readable ? std::string_view(file.bytes) : "", startup);
    result.found = readable;
    return result;
}

// ---- Writing ----

InfoSnapshot takeInfoSnapshot(const FramePlacement& frame) {
    InfoSnapshot snapshot;
    snapshot.settings = appSettings;
    snapshot.frame = frame;
    const OptionMarks& marks = optionMarks();
    snapshot.kanji = marks.isChecked(kItemKanjiDisplay);
    snapshot.menuBar = marks.isChecked(kItemShowToolbar);
    snapshot.fileInfo = marks.isChecked(kItemShowFileInfo);
    snapshot.fileDetail = marks.isChecked(kItemShowFileDetail);
    return snapshot;
}

std::string buildParameterBlock(const InfoSnapshot& s) {
    std::string block;
    char line[160];
    auto add = [&](const char* format, auto... args) {
        std::snprintf(line, sizeof line, format, args...);
        block += line;
    };
    auto flag = [](bool on) { return on ? "TRUE" : "FALSE"; };
    const FontDescription& font = s.settings.displayFont;

    add("WINDOW=%d,%d,%d,%d\r\n", s.frame.left, s.frame.top, s.frame.width, s.frame.height);
    // -1 is "none"; any other value read is written back as it was read.
    if (s.settings.redByte != -1) add("REDNUM=%X\r\n", static_cast<unsigned>(s.settings.redByte));
    if (s.settings.blueByte != -1) {
        add("BLUENUM=%X\r\n", static_cast<unsigned>(s.settings.blueByte));
    }
    if (s.settings.greenByte != -1) {
        add("GREENNUM=%X\r\n", static_cast<unsigned>(s.settings.greenByte));
    }
    add("KANJI=%s\r\n", flag(s.kanji));
    add("MENUBAR=%s\r\n", flag(s.menuBar));
    add("FILEINFO=%s\r\n", flag(s.fileInfo));
    add("FILEDETAIL=%s\r\n", flag(s.fileDetail));
    block += "INIT=1\r\n";
    // The face name may fill its field without a terminator; never read past it.
    block += "FONTNAME=\"";
    block.append(font.faceName, ::strnlen(font.faceName, sizeof font.faceName));
    block += "\"\r\n";
    add("FONTHEIGHT=%d\r\n", font.height);
    add("FONTWIDTH=%d\r\n", font.width);
    add("FONTWEIGHT=%d\r\n", font.weight);
    add("FONTITALIC=%d\r\n", static_cast<int>(font.italic));
    add("LANGUAGE=%s\r\n", s.settings.language == 0 ? "JAPANESE" : "ENGLISH");
    return block;
}

std::string rewriteInfoText(std::optional<std::string_view> oldText, std::string_view block) {
    std::string out;
    // Text written after the file's last line, which may lack its line end,
    // must start a line of its own.
    auto endLine = [&out] {
        if (!out.empty() && out.back() != '\n') out += "\r\n";
    };
    auto appendSection = [&] {
        endLine();
        out += kParameterHeader;
        out += "\r\n";
        out += block;
    };
    if (!oldText) {
        appendSection();
        return out;
    }

    bool inside = false;
    bool blockWritten = false;
    std::string_view rest = *oldText;
    while (!rest.empty()) {
        std::string_view line = nextLine(rest);
        std::string_view content = lineContent(line);
        if (!inside || isComment(content)) out += line;
        if (!isSectionHeader(content)) continue;
        if (isParameterHeader(content)) {
            endLine();
            out += block;
            inside = true;
            blockWritten = true;
        } else if (inside) {
            out += "\r\n";
            out += line;
            inside = false;
        }
    }
    if (!blockWritten) appendSection();
    return out;
}

namespace {

// mkdir -p for the folder that holds `path`.
int makeParentDirs(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return 0;
    std::string dir = path.substr(0, slash);
    for (std::size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) return errno;
        struct stat st;
        if (::stat(part.c_str(), &st) != 0) return errno;
        if (!S_ISDIR(st.st_mode)) return ENOTDIR;
    }
    return 0;
}

InfoWriteResult failure(InfoWriteError error, int errnoValue) {
    return InfoWriteResult{error, errnoValue};
}

}  // namespace

InfoWriteResult writeInfoFile(const std::string& path, const InfoSnapshot& snapshot) {
    std::string tempPath = tempInfoPath(path);
    if (path.empty() || tempPath.empty()) return failure(InfoWriteError::NoPath, EINVAL);
    if (int error = makeParentDirs(path)) return failure(InfoWriteError::MakeDirFailed, error);

    // An existing file that cannot be read whole is not replaced: its
    // part-edit sections would be lost.
    FileText old = loadFile(path);
    if (old.errnoValue != 0) return failure(InfoWriteError::ReadFailed, old.errnoValue);
    std::string text =
        rewriteInfoText(old.exists ? std::optional<std::string_view>(old.bytes) : std::nullopt,
                        buildParameterBlock(snapshot));

    // A temporary file that a killed writer left (or a link planted under its
    // name) goes first; one that a live writer holds is left to it.
    const mode_t mode = old.exists ? old.mode : 0666 & ~posix::creationMask();
    const posix::ReplaceResult replaced = posix::replaceFile(path, tempPath, text, mode);
    switch (replaced.failed) {
        case posix::ReplaceStep::Create:
            return failure(InfoWriteError::CreateFailed, replaced.error);
        case posix::ReplaceStep::Write:
            return failure(InfoWriteError::WriteFailed, replaced.error);
        case posix::ReplaceStep::Rename:
            return failure(InfoWriteError::ReplaceFailed, replaced.error);
        default:  // a failed flush of the folder changes nothing written
            break;
    }
    return {};
}

}  // namespace karven
